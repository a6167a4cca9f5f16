// What the frame-pass benchmarks' scenes share, with the tests: the world's initial
// parameters, uniform random draws, the random sparse and dense scenes, and the pile of
// balls at the bottom of the box.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "BallEngine.h"

namespace BenchScenes {

// A uniform draw from [0, 1) with every bit of a double's significand random.
inline double Unit(std::mt19937_64& Engine) {
    return static_cast<double>(Engine() >> 11) * 0x1.0p-53;
}

// An empty list and the parameters, flags and contact count the program starts with.
inline void StartAfresh() {
    BallEngine::RestoreStartState();
}

// Count balls of radii from MinRadius to MaxRadius at random places in the box, with
// random weights, colours and speeds of up to 0.05 a step, under the initial parameters
// (the sparse and the dense scenes). The same seed gives the same scene.
inline void AddRandomBalls(int Count, double MinRadius, double MaxRadius) {
    StartAfresh();
    std::mt19937_64 Engine(12345 + Count);
    for (int Index = 0; Index < Count; ++Index) {
        const double Radius = MinRadius + (MaxRadius - MinRadius) * Unit(Engine);
        const double Room = 5 - Radius;
        BallEngine::AddBall(20, Radius, 0.5 + 1.5 * Unit(Engine), Unit(Engine), Unit(Engine),
                            Unit(Engine), Room * (2 * Unit(Engine) - 1),
                            Room * (2 * Unit(Engine) - 1), 0.05 * (2 * Unit(Engine) - 1),
                            0.05 * (2 * Unit(Engine) - 1));
    }
}

// The frames a new pile is run before it is measured: enough for every ball to fall to
// the bottom and settle into the churning heap.
constexpr int PileSettlingFrames = 500;

// The scene a user makes by creating many balls with the control window's defaults:
// radius 0.1, weight 1, no speed, random places in the box, under the initial
// parameters; they fall and pile up at the bottom. Each ball goes to Add with AddBall's
// arguments, so that a test can put it into two lists. A larger radius fills the box
// with fewer balls.
template <typename TAdd>
void MakePile(int Count, TAdd&& Add, double Radius = 0.1, std::uint64_t Seed = 1000) {
    std::mt19937_64 Engine(Seed);
    const double Room = 5 - Radius;
    for (int Index = 0; Index < Count; ++Index) {
        const double X = Room * (2 * Unit(Engine) - 1);
        const double Y = Room * (2 * Unit(Engine) - 1);
        const double ColorR = Unit(Engine);
        const double ColorG = Unit(Engine);
        const double ColorB = Unit(Engine);
        Add(20, Radius, 1.0, ColorR, ColorG, ColorB, X, Y, 0.0, 0.0);
    }
}

// The unsettled pile in the engine's own list; the caller runs the settling frames with
// the frame pass it measures.
inline void AddPileBalls(int Count) {
    StartAfresh();
    MakePile(Count, BallEngine::AddBall);
}

// The gas of the gas lab: small balls, fast enough under gravity to fill the box.
constexpr double GasRadius = 0.05;
constexpr double GasSpeed = 0.3;

// A gas: Count balls of one radius and weight on a square lattice filling the box, each
// with a speed of Speed a step in a random direction. The same seed gives the same gas.
template <typename TAdd>
void MakeGas(int Count, double Radius, double Speed, TAdd&& Add, std::uint64_t Seed = 2000) {
    std::mt19937_64 Engine(Seed);
    const int Side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Count))));
    const double Room = 5 - Radius;
    const double Pitch = 2 * Room / Side;
    for (int Index = 0; Index < Count; ++Index) {
        const double X = -Room + Pitch * (Index % Side + 0.5);
        const double Y = -Room + Pitch * (Index / Side + 0.5);
        const double Angle = 2 * 3.141592653589793 * Unit(Engine);
        Add(12, Radius, 1.0, 0.3 + 0.7 * Unit(Engine), 0.6, 1.0, X, Y, Speed * std::cos(Angle),
            Speed * std::sin(Angle));
    }
}

}  // namespace BenchScenes
