// The frame pass: one walk over the list that resolves collisions before each ball's
// step, moves the ball and draws it, newest ball first.
#include "BallEngine.h"
#include "GlBinding.h"
#include "Spheres.h"

namespace BallEngine {

void AdvanceAndDrawBalls() {
    if (BallHead == nullptr) {
        return;
    }
    CurrentBall = BallHead;
    if (CurrentBall->Next == nullptr) {
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        return;
    }
    while (CurrentBall != nullptr) {
        ResolveCollisions();
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        CurrentBall = CurrentBall->Next;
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
