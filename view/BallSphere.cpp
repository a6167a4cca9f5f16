// The sphere of one ball, drawn under the frame's matrices.
#include "BallSphere.h"

#include "GlBinding.h"
#include "Spheres.h"

// WireMode is read here, not in DrawSphere, so a TSphere keeps the mode it was made with even if
// the engine's changes later.
TSphere TSphere::Of(const BallEngine::TBall& Ball) {
    return {static_cast<float>(Ball.X),
            static_cast<float>(Ball.Y),
            static_cast<float>(Ball.ColorR),
            static_cast<float>(Ball.ColorG),
            static_cast<float>(Ball.ColorB),
            Ball.Radius,
            Ball.Polygons,
            BallEngine::WireMode};
}

void DrawSphere(const TSphere& Sphere) {
    using GlBinding::Gl;
    // The push and pop confine the translation to one ball; without them each centre would add to
    // the last. The colour is not restored.
    Gl.glPushMatrix();
    Gl.glTranslatef(Sphere.X, Sphere.Y, 0.0f);
    Gl.glColor3f(Sphere.Red, Sphere.Green, Sphere.Blue);
    if (Sphere.Wire) {
        Spheres::WireSphere(Sphere.Radius, Sphere.Polygons, Sphere.Polygons);
    } else {
        Spheres::SolidSphere(Sphere.Radius, Sphere.Polygons, Sphere.Polygons);
    }
    Gl.glPopMatrix();
}

void DrawBallSphere(const BallEngine::TBall& Ball) {
    DrawSphere(TSphere::Of(Ball));
}
