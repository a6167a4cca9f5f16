// The frame pass: one walk over the list that resolves collisions before each ball's
// step, moves the ball and draws it, newest ball first. The collision passes go through
// the contact index, which gives the same results as testing every pair.
#include "BallEngine.h"
#include "ContactIndex.h"
#include "FrameHook.h"
#include "GlBinding.h"
#include "RealisticPass.h"
#include "Spheres.h"

namespace BallEngine {

namespace {
// Kept between frames: taken anew when the list or a ball's place has changed in between.
TContactIndex FrameIndex;
}  // namespace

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

void DrawBalls() {
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        DrawBall(Ball);
    }
}

void DrawBall(TBall* Ball) {
    using GlBinding::Gl;
    Gl.glPushMatrix();
    Gl.glTranslatef(static_cast<float>(Ball->X), static_cast<float>(Ball->Y), 0.0f);
    Gl.glColor3f(static_cast<float>(Ball->ColorR), static_cast<float>(Ball->ColorG),
                 static_cast<float>(Ball->ColorB));
    if (WireMode) {
        Spheres::WireSphere(Ball->Radius, Ball->Polygons, Ball->Polygons);
    } else {
        Spheres::SolidSphere(Ball->Radius, Ball->Polygons, Ball->Polygons);
    }
    Gl.glPopMatrix();
}

}  // namespace BallEngine
