// Free flight of one ball for one step under constant gravity, on its exact parabola,
// with each wall bounce found at its moment within the step. Speeds are subtracted from
// the position, as in the original step, so gravity adds to SpeedY and takes from Y.
#include <algorithm>
#include <cmath>
#include <limits>

#include "RealisticPass.h"
#include "WallTally.h"

namespace BallEngine {

namespace {

constexpr double Wall = 5.0;
constexpr double StepTime = 0.001;
// A step holds at most this many bounces; a ball that would bounce more often (ever
// smaller hops on a wall that takes energy) comes to rest on the wall it last hit.
constexpr int MaxBounces = 8;
constexpr double Never = std::numeric_limits<double>::infinity();

// Restitutions below 0, or not a number, count as 0: the ball stops against the wall.
double UsableRestitution(double Value) {
    return Value > 0 ? Value : 0;
}

// The first moment in [0, Limit] at which Gap + Rate t + Accel t^2 / 2, which is not
// negative at t = 0, reaches 0 while shrinking; Never when it does not.
double FirstClosing(double Gap, double Rate, double Accel, double Limit) {
    if (Gap <= 0 && (Rate < 0 || (Rate == 0 && Accel < 0))) {
        return 0;
    }
    double Earliest = Never;
    const auto Consider = [&](double Time) {
        if (Time >= 0 && Time <= Limit && Accel * Time + Rate < 0) {
            Earliest = std::min(Earliest, Time);
        }
    };
    const double A = Accel / 2;
    if (A == 0) {
        if (Rate < 0) {
            Consider(-Gap / Rate);
        }
        return Earliest;
    }
    const double Discriminant = Rate * Rate - 4 * A * Gap;
    if (Discriminant < 0) {
        return Never;
    }
    // The form of the roots that loses no digits to cancellation.
    const double Q = -(Rate + std::copysign(std::sqrt(Discriminant), Rate)) / 2;
    Consider(Q / A);
    if (Q != 0) {
        Consider(Gap / Q);
    }
    return Earliest;
}

// One axis of a ball's flight: position, speed and the pull on the speed per step, with
// the two walls; a speed moves the position toward negative values.
struct TAxis {
    double& Position;
    double& Speed;
    double Pull;
    double Weight;
    double Low;
    double High;
    TWall LowWall;
    TWall HighWall;

    double HitTime(TWall Which, double Limit) const {
        if (Which == LowWall) {
            return FirstClosing(Position - Low, -Speed, -Pull, Limit);
        }
        return FirstClosing(High - Position, Speed, Pull, Limit);
    }

    void Fly(double Time) {
        Position = Position - (Speed * Time + Pull * Time * Time / 2);
        Speed = Speed + Pull * Time;
    }

    // Puts the ball on the wall and reverses the speed across it. A ball that cannot
    // leave the wall (no speed away from it, the pull toward it) rests there: no speed
    // and no pull for the rest of the step.
    void Bounce(TWall Which) {
        const bool AtLow = Which == LowWall;
        Position = AtLow ? Low : High;
        const double Before = Speed;
        Speed = -Speed * UsableRestitution(WallRestitution[Which]);
        TallyBounce(Which, Weight, Before, Speed);
        const double Away = AtLow ? -Speed : Speed;
        const double PullAway = AtLow ? -Pull : Pull;
        if (Away <= 0 && PullAway <= 0) {
            Rest();
        }
    }

    void Rest() {
        Speed = 0;
        Pull = 0;
    }

    // A ball beyond a wall (put there by a contact, or placed so) goes back against it.
    void Enter() { Position = std::clamp(Position, Low, High); }
};

bool IsFinite(const TBall& Ball) {
    return std::isfinite(Ball.X) && std::isfinite(Ball.Y) && std::isfinite(Ball.SpeedX) &&
           std::isfinite(Ball.SpeedY) && std::isfinite(Ball.Radius);
}

bool IsPeg(const TBall& Ball) {
    return Ball.Weight == std::numeric_limits<double>::infinity();
}

// A ball as wide as the box or wider fits on that axis only at the centre.
bool Fits(const TAxis& Axis) {
    return Axis.Low <= Axis.High;
}

}  // namespace

void FlyBall(TBall& Ball) {
    Ball.TimeStep = StepTime;
    if (IsPeg(Ball)) {
        Ball.SpeedX = 0;
        Ball.SpeedY = 0;
        return;
    }
    if (!IsFinite(Ball)) {
        return;
    }
    const double Low = -Wall + Ball.Radius;
    const double High = Wall - Ball.Radius;
    TAxis Axes[] = {
        {Ball.Y, Ball.SpeedY, Gravity * Ball.TimeStep, Ball.Weight, Low, High, BottomWall, TopWall},
        {Ball.X, Ball.SpeedX, 0.0, Ball.Weight, Low, High, LeftWall, RightWall},
    };
    for (TAxis& Axis : Axes) {
        if (!Fits(Axis)) {
            Axis.Position = 0;
            Axis.Rest();
        } else {
            Axis.Enter();
        }
    }
    double Left = 1;  // of the step, in steps
    for (int Bounces = 0; Left > 0; ++Bounces) {
        // The earliest wall; on a tie the y walls first, the low wall before the high.
        double Time = Never;
        TAxis* HitAxis = nullptr;
        TWall HitWall = TopWall;
        for (TAxis& Axis : Axes) {
            if (!Fits(Axis)) {
                continue;
            }
            for (const TWall Which : {Axis.LowWall, Axis.HighWall}) {
                const double When = Axis.HitTime(Which, Left);
                if (When < Time) {
                    Time = When;
                    HitAxis = &Axis;
                    HitWall = Which;
                }
            }
        }
        if (HitAxis == nullptr || Bounces == MaxBounces) {
            for (TAxis& Axis : Axes) {
                Axis.Fly(Left);
            }
            if (HitAxis != nullptr) {
                HitAxis->Bounce(HitWall);
                HitAxis->Rest();
            }
            for (TAxis& Axis : Axes) {
                if (Fits(Axis)) {
                    Axis.Enter();
                }
            }
            break;
        }
        for (TAxis& Axis : Axes) {
            Axis.Fly(Time);
        }
        HitAxis->Bounce(HitWall);
        Left = Left - Time;
    }
}

}  // namespace BallEngine
