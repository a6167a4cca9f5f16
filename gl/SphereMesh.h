// The sphere GLU draws for a quadric with smooth normals, facing outside and without
// texture coordinates, built once as vertex arrays: the same primitives in the same
// order, with the same float vertices and normals, so that replaying it gives the
// same pixels as gluSphere.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "GlBinding.h"

namespace SphereMesh {

// One glBegin/glEnd of GLU's sphere: vertices First to First + Count - 1 of the arrays.
struct TPrimitive {
    GlBinding::GLenum Mode;
    GlBinding::GLint First;
    GlBinding::GLsizei Count;
};

struct TMesh {
    std::vector<GlBinding::GLfloat> Vertices;  // x, y, z of each vertex
    std::vector<GlBinding::GLfloat> Normals;   // the normal current at each vertex
    std::vector<TPrimitive> Primitives;
    // The normal GLU leaves current when the sphere is drawn.
    std::array<GlBinding::GLfloat, 3> LastNormal{};

    std::size_t Bytes() const;
};

// GLU draws at most this many slices and stacks.
inline constexpr GlBinding::GLint MostPieces = 239;

// The mesh of gluSphere(Radius, Slices, Stacks) in the style GLU_FILL or GLU_LINE.
// Empty where the arrays could not stand for GLU: a sphere GLU draws nothing of (fewer
// than 2 slices or 1 stack, a negative radius), a radius that is not finite, another
// style, or more stacks than slices (GLU then reads normals it never wrote).
std::optional<TMesh> Build(GlBinding::GLenum Style, double Radius, GlBinding::GLint Slices,
                           GlBinding::GLint Stacks);

}  // namespace SphereMesh
