// The passes over the list that go through the contact index, which gives the same
// results as testing every pair: the collision pass on its own, and the frame pass, one
// walk over the list that resolves collisions before each ball's step, moves the ball and
// draws it, newest ball first.
#include "BallEngine.h"
#include "ContactIndex.h"
#include "FrameHook.h"
#include "RealisticPass.h"

namespace BallEngine {

namespace {
// Kept between frames: taken anew when the list or a ball's place has changed in between.
TContactIndex FrameIndex;
}  // namespace

const TContactIndex& FrameContactIndex() {
    return FrameIndex;
}

void ResolveCollisions() {
    if (BallCount() < 2) {
        return;
    }
    static TContactIndex Index;
    Index.Rebuild();
    Index.ResolvePass();
}

void AdvanceAndDrawBalls() {
    if (CollisionModel == TCollisionModel::Realistic) {
        RealisticAdvanceAndDrawBalls();
        return;
    }
    if (BallHead == nullptr) {
        return;
    }
    CurrentBall = BallHead;
    if (CurrentBall->Next == nullptr) {
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        return;
    }
    // Between two passes only the ball just stepped has moved: the index re-tests it,
    // and each pass visits the touching pairs alone.
    FrameIndex.Rebuild();
    const std::int32_t Total = FrameIndex.Count();
    try {
        for (std::int32_t Position = 0; Position < Total; ++Position) {
            CurrentBall = FrameIndex.At(Position);
            FramePoint();
            FrameIndex.ResolvePass();
            StepBall(CurrentBall);
            FrameIndex.BallMoved(Position);
            DrawBall(CurrentBall);
        }
    } catch (...) {
        // A pass ended part-way (an abandoned frame) may leave the index mid-update.
        FrameIndex.Discard();
        throw;
    }
    CurrentBall = nullptr;
}

}  // namespace BallEngine
