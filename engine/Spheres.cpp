// Wire and solid spheres through the one quadric of the run.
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
