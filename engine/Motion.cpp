// The motion step: gravity, the move, and the bounces off the four walls of the box
// from -5 to +5. The y walls are tested before the x walls, the positive wall first.
// Each bounce is tallied for the pressure gauge, which changes nothing in the step.
#include "BallEngine.h"
#include "WallTally.h"

namespace BallEngine {

namespace {
constexpr double Wall = 5.0;
}

void StepBall(TBall* Ball) {
    Ball->TimeStep = 0.001;
    Ball->SpeedY = Ball->SpeedY + Gravity * Ball->TimeStep;
    Ball->Y = Ball->Y - Ball->SpeedY;
    Ball->X = Ball->X - Ball->SpeedX;

    // "At least 5" and "not greater than -5" differ for NaN: it fails the first kind
    // and passes the second, so a NaN coordinate ends against the lower or left wall.
    if (Ball->Y + Ball->Radius >= Wall) {
        const double Before = Ball->SpeedY;
        Ball->SpeedY = -Ball->SpeedY * Losses;
        TallyBounce(TopWall, Ball->Weight, Before, Ball->SpeedY);
        Ball->Y = Wall - Ball->Radius;
    }
    if (!(Ball->Y - Ball->Radius > -Wall)) {
        const double Before = Ball->SpeedY;
        Ball->SpeedY = -Ball->SpeedY * Losses;
        TallyBounce(BottomWall, Ball->Weight, Before, Ball->SpeedY);
        Ball->Y = -Wall + Ball->Radius;
    }
    if (Ball->X + Ball->Radius >= Wall) {
        const double Before = Ball->SpeedX;
        Ball->SpeedX = -Ball->SpeedX * Losses;
        TallyBounce(RightWall, Ball->Weight, Before, Ball->SpeedX);
        Ball->X = Wall - Ball->Radius;
    }
    if (!(Ball->X - Ball->Radius > -Wall)) {
        const double Before = Ball->SpeedX;
        Ball->SpeedX = -Ball->SpeedX * Losses;
        TallyBounce(LeftWall, Ball->Weight, Before, Ball->SpeedX);
        Ball->X = -Wall + Ball->Radius;
    }
}

}  // namespace BallEngine
