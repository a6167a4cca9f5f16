// Totals over the ball list, for read-outs and statistics.
#include "WorldTotals.h"

#include "BallEngine.h"
#include "RealisticPass.h"

namespace BallEngine {

namespace {
constexpr double Floor = -5.0;
// The time step that StepBall gives every ball: gravity adds Gravity * 0.001 per step.
constexpr double StepTime = 0.001;
}  // namespace

double HeightAboveFloor(double Y, double Radius) {
    return Y - Radius - Floor;
}

TWorldTotals MeasureWorld() {
    TWorldTotals Totals;
    const bool Realistic = CollisionModel == TCollisionModel::Realistic;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        ++Totals.Balls;
        // A peg of the realistic model never moves: no energy, no momentum.
        if (Realistic && !CountsInTotals(*Ball)) {
            continue;
        }
        const double SpeedSquared = Ball->SpeedX * Ball->SpeedX + Ball->SpeedY * Ball->SpeedY;
        Totals.KineticEnergy += Ball->Weight * SpeedSquared / 2;
        Totals.PotentialEnergy +=
            Ball->Weight * Gravity * StepTime * HeightAboveFloor(Ball->Y, Ball->Radius);
        Totals.MomentumX += Ball->Weight * Ball->SpeedX;
        Totals.MomentumY += Ball->Weight * Ball->SpeedY;
    }
    return Totals;
}

std::uint32_t ContactsBetween(std::int32_t Before, std::int32_t After) {
    return static_cast<std::uint32_t>(After) - static_cast<std::uint32_t>(Before);
}

}  // namespace BallEngine
