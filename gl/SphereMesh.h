// The sphere GLU draws for a quadric with smooth normals, facing outside and without
// texture coordinates, built once as indexed vertex arrays: GLU's fans and quad strips
// as the triangles GL makes of them (its line strips as lines), in the same order, with
// the same float vertices and normals and the same last vertex of each, so that drawing
// it gives the same pixels as gluSphere. A vertex that several strips share is stored
// once, so GL processes it once.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "GlBinding.h"

namespace SphereMesh {

struct TMesh {
    std::vector<GlBinding::GLfloat> Vertices;  // x, y, z of each distinct vertex
    std::vector<GlBinding::GLfloat> Normals;   // the normal current at each vertex
    GlBinding::GLenum Mode = 0;                // GL_TRIANGLES or GL_LINES
    std::vector<GlBinding::GLushort> Indices;  // three or two vertices of each, in order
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
// The quad strips' quads become the two triangles GL's software renderer makes of each
// quad: for quad (v0, v1, v3, v2) of a strip, (v2, v0, v3) then (v0, v1, v3).
std::optional<TMesh> Build(GlBinding::GLenum Style, double Radius, GlBinding::GLint Slices,
                           GlBinding::GLint Stacks);

}  // namespace SphereMesh
