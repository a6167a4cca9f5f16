// Wire and solid spheres through the one quadric of the run.
//
// Slices and stacks go to gluSphere as given. GLU bounds them itself (Mesa's GLU draws
// at most 239 of each, so even 2147483647 costs no more than 239) and draws nothing
// for fewer than 2 slices or 1 stack, so no polygon count can freeze or crash a frame.
#include "Spheres.h"

#include "GlBinding.h"

namespace Spheres {

GLUquadric* SphereQuadric = nullptr;

namespace {

void DrawSphere(GlBinding::GLenum DrawStyle, double Radius, std::int32_t Slices,
                std::int32_t Stacks) {
    using GlBinding::Gl;
    if (SphereQuadric == nullptr) {
        SphereQuadric = Gl.gluNewQuadric();
    }
    if (SphereQuadric == nullptr) {
        return;  // nothing is drawn through a missing quadric
    }
    Gl.gluQuadricDrawStyle(SphereQuadric, DrawStyle);
    Gl.gluQuadricNormals(SphereQuadric, GlBinding::GLU_SMOOTH);
    Gl.gluSphere(SphereQuadric, Radius, Slices, Stacks);
}

}  // namespace

void WireSphere(double Radius, std::int32_t Slices, std::int32_t Stacks) {
    DrawSphere(GlBinding::GLU_LINE, Radius, Slices, Stacks);
}

void SolidSphere(double Radius, std::int32_t Slices, std::int32_t Stacks) {
    DrawSphere(GlBinding::GLU_FILL, Radius, Slices, Stacks);
}

}  // namespace Spheres
