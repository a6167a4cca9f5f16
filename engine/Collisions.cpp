// The contact rule: the test of a pair for contact, and what a touching pair gets: a
// count, new speeds and a nudge apart.
#include "Collisions.h"

#include <cmath>

#include "BallEngine.h"

namespace BallEngine {

bool InContact(const TBall& A, const TBall& B) {
    const double DeltaX = B.X - A.X;
    const double DeltaY = B.Y - A.Y;
    const double Distance = std::sqrt(DeltaX * DeltaX + DeltaY * DeltaY);
    return A.Radius + B.Radius >= Distance;  // false when the distance is NaN
}

namespace {

// One-dimensional exchange of momentum between A and B, scaled by Losses. Both new
// speeds are computed from the speeds before the contact.
void ExchangeSpeeds(double& SpeedA, double& SpeedB, double WeightA, double WeightB) {
    const double OldA = SpeedA;
    const double OldB = SpeedB;
    SpeedA = (2 * WeightB * OldB + (WeightA - WeightB) * OldA) / (WeightA + WeightB) * Losses;
    SpeedB = (2 * WeightA * OldA + (WeightB - WeightA) * OldB) / (WeightA + WeightB) * Losses;
}

void NudgeApart(double& A, double& B, double Amount) {
    if (A < B) {
        A = A - Amount;
        B = B + Amount;
    } else {
        A = A + Amount;
        B = B - Amount;
    }
}

}  // namespace

void ResolveContact(TBall& A, TBall& B) {
    CollisionCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(CollisionCount) + 1u);
    if (ExtendedPhysics) {
        ExchangeSpeeds(A.SpeedY, B.SpeedY, A.Weight, B.Weight);
        ExchangeSpeeds(A.SpeedX, B.SpeedX, A.Weight, B.Weight);
    } else {
        A.SpeedX = -A.SpeedX * Losses;
        B.SpeedX = -B.SpeedX * Losses;
        A.SpeedY = -A.SpeedY * Losses;
        B.SpeedY = -B.SpeedY * Losses;
    }
    NudgeApart(A.X, B.X, OffsetX);
    NudgeApart(A.Y, B.Y, OffsetY);
}

}  // namespace BallEngine
