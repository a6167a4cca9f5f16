// The spheres of the GL table: each sphere GLU would draw is built once as vertex arrays
// of the same mesh and replayed from them, which draws the same pixels with fewer calls.
// Spheres the arrays cannot stand for, and new ones once the kept meshes fill their
// budget, go to GLU's own gluSphere.
#pragma once

#include <cstddef>

#include "GlBinding.h"
#include "SphereMesh.h"

namespace SphereArrays {

// GLU's own quadric entries, which the table's entries below pass on to; null until
// GLU is loaded.
struct TGluEntries {
    void (*gluQuadricDrawStyle)(GLUquadric* quad, GlBinding::GLenum draw) = nullptr;
    void (*gluQuadricNormals)(GLUquadric* quad, GlBinding::GLenum normal) = nullptr;
    void (*gluSphere)(GLUquadric* quad, GlBinding::GLdouble radius, GlBinding::GLint slices,
                      GlBinding::GLint stacks) = nullptr;
};
extern TGluEntries Glu;

// Whether spheres are replayed from vertex arrays (the default) or drawn by GLU.
extern bool UseVertexArrays;

// The most bytes the kept meshes may take before new spheres go to GLU; the last mesh
// kept may pass it by its own size (at most about 3 MB, a sphere of 239 x 239).
extern std::size_t ByteBudget;

// The bytes the kept meshes take.
std::size_t BytesKept();

// Drops every kept mesh and every quadric's recorded settings.
void Forget();

// The table's entries. The settings are recorded for the quadric and passed on to GLU.
// The sphere is replayed when the quadric is set to smooth normals and a fill or line
// style, the vertex array entries reach GL and its mesh is kept or fits the budget;
// otherwise GLU draws it.
void QuadricDrawStyle(GLUquadric* Quadric, GlBinding::GLenum Style);
void QuadricNormals(GLUquadric* Quadric, GlBinding::GLenum Normals);
void Sphere(GLUquadric* Quadric, GlBinding::GLdouble Radius, GlBinding::GLint Slices,
            GlBinding::GLint Stacks);

// The mesh the table's gluSphere replays for a sphere of smooth normals in Style, kept
// from now on; null when GLU draws it (the arrays are off, the sphere is one the arrays
// cannot stand for, or the budget is full). Only the GUI thread may ask.
const SphereMesh::TMesh* ReplayedMesh(GlBinding::GLenum Style, GlBinding::GLdouble Radius,
                                      GlBinding::GLint Slices, GlBinding::GLint Stacks);

// Draws Mesh through Calls as gluSphere would have, in the context Calls reach; it reads
// the mesh only, so any thread may replay a kept mesh.
void Replay(const GlBinding::TGlApi& Calls, const SphereMesh::TMesh& Mesh);

}  // namespace SphereArrays
