/*
 * Copies the engine's one world into a value and writes such a value back over it. Capture walks
 * the ball list from its head into a vector, and Apply writes the vector back by position, so both
 * depend on the same head-first order. Equality compares doubles by their bits.
 */
#include "WorldState.h"

#include <algorithm>
#include <cstring>

#include "WallTally.h"

namespace History {

namespace {
// Unlike ==, this tells 0.0 from -0.0 and finds a NaN equal to a copy of itself.
bool SameBits(double A, double B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

bool SameBall(const BallEngine::TBall& A, const BallEngine::TBall& B) {
    return SameBits(A.TimeStep, B.TimeStep) && SameBits(A.Radius, B.Radius) &&
           SameBits(A.Weight, B.Weight) && A.Polygons == B.Polygons &&
           SameBits(A.ColorR, B.ColorR) && SameBits(A.ColorG, B.ColorG) &&
           SameBits(A.ColorB, B.ColorB) && SameBits(A.X, B.X) && SameBits(A.Y, B.Y) &&
           SameBits(A.SpeedX, B.SpeedX) && SameBits(A.SpeedY, B.SpeedY);
}

// Every field but the link.
void CopyValues(const BallEngine::TBall& From, BallEngine::TBall& To) {
    // The assignment overwrites the link too. Captured balls carry a null link, so without putting
    // it back Apply's walk would end after the first ball.
    BallEngine::TBall* Next = To.Next;
    To = From;
    To.Next = Next;
}
}  // namespace

TWorldState TWorldState::Capture() {
    TWorldState State;
    State.Balls.reserve(static_cast<std::size_t>(BallEngine::BallCount()));
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        State.Balls.push_back(*Ball);
        // A copied link would point into the live list, whose nodes may be freed while the state
        // is kept.
        State.Balls.back().Next = nullptr;
    }
    State.Parameters = BallEngine::TWorldParameters::Current();
    State.CollisionCount = BallEngine::CollisionCount;
    std::copy(std::begin(BallEngine::WallImpulse), std::end(BallEngine::WallImpulse),
              State.WallImpulse);
    return State;
}

void TWorldState::Apply() const {
    // With equal counts the nodes stay and only their values change, so pointers to them remain
    // valid.
    if (BallEngine::BallCount() != BallCount()) {
        BallEngine::ClearBalls();
        // Oldest first, so that the list reads newest first again.
        for (auto Ball = Balls.rbegin(); Ball != Balls.rend(); ++Ball) {
            BallEngine::AddBall(Ball->Polygons, Ball->Radius, Ball->Weight, Ball->ColorR,
                                Ball->ColorG, Ball->ColorB, Ball->X, Ball->Y, Ball->SpeedX,
                                Ball->SpeedY);
        }
    }
    // New balls are overwritten as well, since AddBall is not given TimeStep.
    std::size_t Position = 0;
    for (BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        CopyValues(Balls[Position++], *Ball);
    }
    Parameters.Apply();
    BallEngine::CollisionCount = CollisionCount;
    std::copy(std::begin(WallImpulse), std::end(WallImpulse), BallEngine::WallImpulse);
}

std::size_t TWorldState::Bytes() const {
    return sizeof(TWorldState) + Balls.capacity() * sizeof(BallEngine::TBall);
}

bool TWorldState::operator==(const TWorldState& Other) const {
    // Equal sizes keep the index below within both vectors.
    if (Balls.size() != Other.Balls.size()) {
        return false;
    }
    for (std::size_t Position = 0; Position < Balls.size(); ++Position) {
        if (!SameBall(Balls[Position], Other.Balls[Position])) {
            return false;
        }
    }
    return Parameters.SameAs(Other.Parameters) && CollisionCount == Other.CollisionCount &&
           std::equal(std::begin(WallImpulse), std::end(WallImpulse), std::begin(Other.WallImpulse),
                      SameBits);
}

}  // namespace History
