// The sphere of one ball, drawn under the frame's matrices.
#include "BallSphere.h"

#include "GlBinding.h"
#include "Spheres.h"

// Moves to the ball's centre in the plane z = 0, sets its colour and draws a wire or solid sphere
// there.
void DrawBallSphere(const BallEngine::TBall& Ball) {
    using GlBinding::Gl;
    // The pushed matrix confines the translation to this ball.
    Gl.glPushMatrix();
    Gl.glTranslatef(static_cast<float>(Ball.X), static_cast<float>(Ball.Y), 0.0f);
    Gl.glColor3f(static_cast<float>(Ball.ColorR), static_cast<float>(Ball.ColorG),
                 static_cast<float>(Ball.ColorB));
    if (BallEngine::WireMode) {
        Spheres::WireSphere(Ball.Radius, Ball.Polygons, Ball.Polygons);
    } else {
        Spheres::SolidSphere(Ball.Radius, Ball.Polygons, Ball.Polygons);
    }
    Gl.glPopMatrix();
}
