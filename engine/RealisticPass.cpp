// The realistic model's contacts and its frame pass: every ball flies, then the touching
// pairs are resolved in list order through the contact index, a few passes over them.
#include "RealisticPass.h"

#include <cmath>
#include <limits>

#include "ContactIndex.h"
#include "FrameHook.h"

namespace BallEngine {

namespace {

// Passes over the touching pairs per frame: a contact resolved in one pass may push a
// ball into another, which the next pass resolves. A pass that changes nothing ends them.
constexpr int ContactPasses = 4;

// Contacts of the current pass that changed a speed or a place.
int Changes = 0;

TContactIndex RealisticIndex;

bool TakesPart(const TBall& Ball) {
    return Ball.Weight > 0 && std::isfinite(Ball.X) && std::isfinite(Ball.Y) &&
           std::isfinite(Ball.SpeedX) && std::isfinite(Ball.SpeedY) && std::isfinite(Ball.Radius);
}

}  // namespace

bool CountsInTotals(const TBall& Ball) {
    return Ball.Weight > 0 && Ball.Weight < std::numeric_limits<double>::infinity();
}

void ResolveRealisticContact(TBall& A, TBall& B) {
    if (!TakesPart(A) || !TakesPart(B)) {
        return;
    }
    // 0 for a peg, which no impulse moves.
    const double InverseA = 1 / A.Weight;
    const double InverseB = 1 / B.Weight;
    const double InverseSum = InverseA + InverseB;
    if (InverseSum == 0) {
        return;
    }
    const double DeltaX = B.X - A.X;
    const double DeltaY = B.Y - A.Y;
    const double Distance = std::sqrt(DeltaX * DeltaX + DeltaY * DeltaY);
    // The line of centres, from A to B; coincident centres take the x axis.
    double NormalX = 1;
    double NormalY = 0;
    if (Distance > 0) {
        NormalX = DeltaX / Distance;
        NormalY = DeltaY / Distance;
    }
    // How fast the distance grows: speeds are subtracted from the positions.
    const double Separating = (A.SpeedX - B.SpeedX) * NormalX + (A.SpeedY - B.SpeedY) * NormalY;
    if (Separating > 0) {
        return;  // moving apart: left alone
    }
    if (Separating < 0) {
        CollisionCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(CollisionCount) + 1u);
        const double Elasticity = Restitution > 0 ? Restitution : 0;
        const double Impulse = -(1 + Elasticity) * Separating / InverseSum;
        A.SpeedX = A.SpeedX + Impulse * InverseA * NormalX;
        A.SpeedY = A.SpeedY + Impulse * InverseA * NormalY;
        B.SpeedX = B.SpeedX - Impulse * InverseB * NormalX;
        B.SpeedY = B.SpeedY - Impulse * InverseB * NormalY;
        ++Changes;
    }
    const double Overlap = A.Radius + B.Radius - Distance;
    if (Overlap > 0) {
        const double ShareA = Overlap * (InverseA / InverseSum);
        const double ShareB = Overlap * (InverseB / InverseSum);
        A.X = A.X - ShareA * NormalX;
        A.Y = A.Y - ShareA * NormalY;
        B.X = B.X + ShareB * NormalX;
        B.Y = B.Y + ShareB * NormalY;
        ++Changes;
    }
}

void RealisticAdvanceAndDrawBalls() {
    if (BallHead == nullptr) {
        return;
    }
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        CurrentBall = Ball;
        FramePoint();
        FlyBall(*Ball);
    }
    if (BallHead->Next != nullptr) {
        try {
            RealisticIndex.Rebuild();
            for (int Pass = 0; Pass < ContactPasses; ++Pass) {
                Changes = 0;
                RealisticIndex.ResolvePass(ResolveRealisticContact);
                if (Changes == 0) {
                    break;
                }
            }
        } catch (...) {
            // A pass ended part-way (an abandoned frame) may leave the index mid-update.
            RealisticIndex.Discard();
            throw;
        }
    }
    CurrentBall = nullptr;
    DrawBalls();
}

}  // namespace BallEngine
