// The generated worlds. Each ball's draws are taken in a fixed order, one statement at a
// time, so that no compiler's order of evaluating arguments can change a world.
#include "Worlds.h"

namespace Worlds {

double Unit(std::mt19937_64& Engine) {
    return static_cast<double>(Engine() >> 11) * 0x1.0p-53;
}

namespace {

// A ball of the given polygons and radius at a random place up to Room from the centre on
// each axis, with a random speed of up to MaxSpeed on each axis, colour and weight from
// 0.5 to 2. The draws are taken last argument of AddBall first.
TNewBall RandomBall(std::mt19937_64& Engine, std::int32_t Polygons, double Radius, double Room,
                    double MaxSpeed) {
    TNewBall Ball{.Polygons = Polygons, .Radius = Radius};
    Ball.SpeedY = MaxSpeed * (2 * Unit(Engine) - 1);
    Ball.SpeedX = MaxSpeed * (2 * Unit(Engine) - 1);
    Ball.Y = Room * (2 * Unit(Engine) - 1);
    Ball.X = Room * (2 * Unit(Engine) - 1);
    Ball.ColorB = Unit(Engine);
    Ball.ColorG = Unit(Engine);
    Ball.ColorR = Unit(Engine);
    Ball.Weight = 0.5 + 1.5 * Unit(Engine);
    return Ball;
}

}  // namespace

TBalls RandomBalls(int Count, double MinRadius, double MaxRadius) {
    std::mt19937_64 Engine(12345 + Count);
    TBalls Balls;
    Balls.reserve(Count);
    for (int Index = 0; Index < Count; ++Index) {
        const double Radius = MinRadius + (MaxRadius - MinRadius) * Unit(Engine);
        Balls.push_back(RandomBall(Engine, 20, Radius, 5 - Radius, 0.05));
    }
    return Balls;
}

TBalls PileBalls(int Count, double Radius, std::uint64_t Seed) {
    std::mt19937_64 Engine(Seed);
    const double Room = 5 - Radius;
    TBalls Balls;
    Balls.reserve(Count);
    for (int Index = 0; Index < Count; ++Index) {
        TNewBall Ball{
            .Polygons = 20, .Radius = Radius, .Weight = 1.0, .SpeedX = 0.0, .SpeedY = 0.0};
        Ball.X = Room * (2 * Unit(Engine) - 1);
        Ball.Y = Room * (2 * Unit(Engine) - 1);
        Ball.ColorR = Unit(Engine);
        Ball.ColorG = Unit(Engine);
        Ball.ColorB = Unit(Engine);
        Balls.push_back(Ball);
    }
    return Balls;
}

TBalls SpreadBalls(int Count, std::int32_t Polygons, double Radius, double MaxSpeed) {
    std::mt19937_64 Engine(2026);
    TBalls Balls;
    Balls.reserve(Count);
    for (int Index = 0; Index < Count; ++Index) {
        Balls.push_back(RandomBall(Engine, Polygons, Radius, 4.9, MaxSpeed));
    }
    return Balls;
}

void AddBalls(const TBalls& Balls) {
    for (const TNewBall& Ball : Balls) {
        BallEngine::AddBall(Ball.Polygons, Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG,
                            Ball.ColorB, Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY);
    }
}

void StartWith(const TBalls& Balls) {
    BallEngine::RestoreStartState();
    AddBalls(Balls);
}

}  // namespace Worlds
