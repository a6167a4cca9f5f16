// The spheres replayed from indexed vertex arrays against the real libGLU. This program
// exports the immediate-mode calls gluSphere makes, so libGLU's calls land here, and its
// fans and strips are cut into the triangles and lines GL draws of them; the replay's
// glDrawElements is unrolled into triangles or lines, and both drawings are compared
// bit for bit: the pieces, their order, every corner with the normal current at it (the
// last corner decides a flat-shaded piece), and the normal left current at the end.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "GlBinding.h"
#include "SphereArrays.h"
#include "SphereMesh.h"

using namespace GlBinding;

extern "C" {
GLUquadric* gluNewQuadric();
void gluQuadricDrawStyle(GLUquadric* quad, GLenum draw);
void gluQuadricNormals(GLUquadric* quad, GLenum normal);
void gluSphere(GLUquadric* quad, GLdouble radius, GLint slices, GLint stacks);
void gluDeleteQuadric(GLUquadric* quad);
}

namespace {

using TBits = std::array<std::uint32_t, 3>;

TBits Bits(GLfloat X, GLfloat Y, GLfloat Z) {
    return {std::bit_cast<std::uint32_t>(X), std::bit_cast<std::uint32_t>(Y),
            std::bit_cast<std::uint32_t>(Z)};
}

struct TVertex {
    TBits Normal;
    TBits Position;
    bool operator==(const TVertex&) const = default;
};

struct TPrimitive {
    GLenum Mode;
    std::vector<TVertex> Vertices;
    bool operator==(const TPrimitive&) const = default;
};

struct TDrawing {
    std::vector<TPrimitive> Primitives;  // GL_TRIANGLES or GL_LINES, one for each piece
    TBits LastNormal{};
    int Faults = 0;  // texture coordinates, or calls outside or across glBegin/glEnd
    bool operator==(const TDrawing&) const = default;
};

TDrawing Drawn;
TBits CurrentNormal{};
bool Inside = false;

}  // namespace

// The immediate-mode calls, for libGLU and for the unrolled arrays alike.
extern "C" {
void glBegin(GLenum Mode) {
    Drawn.Faults += Inside ? 1 : 0;
    Inside = true;
    Drawn.Primitives.push_back({Mode, {}});
}
void glEnd() {
    Drawn.Faults += Inside ? 0 : 1;
    Inside = false;
}
void glNormal3f(GLfloat X, GLfloat Y, GLfloat Z) {
    CurrentNormal = Bits(X, Y, Z);
}
void glVertex3f(GLfloat X, GLfloat Y, GLfloat Z) {
    if (!Inside) {
        ++Drawn.Faults;
        return;
    }
    Drawn.Primitives.back().Vertices.push_back({CurrentNormal, Bits(X, Y, Z)});
}
void glTexCoord2f(GLfloat, GLfloat) {
    ++Drawn.Faults;
}
}

namespace {

// A GL of client arrays: glDrawArrays reads the arrays as GL would and draws them
// through the calls above.
struct TArrays {
    bool VertexOn = false;
    bool NormalOn = false;
    const void* Vertices = nullptr;
    const void* Normals = nullptr;
    GLint VertexSize = 4;
    GLenum VertexType = GL_FLOAT;
    GLsizei VertexStride = 0;
    GLenum NormalType = GL_FLOAT;
    GLsizei NormalStride = 0;
    int Draws = 0;
};
TArrays Arrays;

void EnableArray(GLenum Array, bool On) {
    if (Array == GL_VERTEX_ARRAY) {
        Arrays.VertexOn = On;
    } else if (Array == GL_NORMAL_ARRAY) {
        Arrays.NormalOn = On;
    } else {
        ++Drawn.Faults;
    }
}

// The corners of each piece GL draws of a primitive, in the order GL's software renderer
// takes them: a fan's triangles around its first vertex, two triangles of each quad of a
// strip, the lines of a line strip.
std::vector<std::vector<std::size_t>> Pieces(GLenum Mode, std::size_t Count) {
    std::vector<std::vector<std::size_t>> Out;
    if (Mode == GL_TRIANGLE_FAN) {
        for (std::size_t I = 1; I + 1 < Count; ++I) {
            Out.push_back({0, I, I + 1});
        }
    } else if (Mode == GL_QUAD_STRIP) {
        for (std::size_t I = 0; I + 3 < Count; I += 2) {
            Out.push_back({I + 2, I, I + 3});
            Out.push_back({I, I + 1, I + 3});
        }
    } else if (Mode == GL_LINE_STRIP) {
        for (std::size_t I = 0; I + 1 < Count; ++I) {
            Out.push_back({I, I + 1});
        }
    }
    return Out;
}

// GLU's drawing as the pieces GL draws of it.
TDrawing CutIntoPieces(const TDrawing& Drawing) {
    TDrawing Cut = Drawing;
    Cut.Primitives.clear();
    for (const TPrimitive& Primitive : Drawing.Primitives) {
        const GLenum Mode = Primitive.Mode == GL_LINE_STRIP ? GL_LINES : GL_TRIANGLES;
        for (const auto& Corners : Pieces(Primitive.Mode, Primitive.Vertices.size())) {
            TPrimitive& Piece = Cut.Primitives.emplace_back(TPrimitive{Mode, {}});
            for (std::size_t Corner : Corners) {
                Piece.Vertices.push_back(Primitive.Vertices[Corner]);
            }
        }
    }
    return Cut;
}

void DrawElements(GLenum Mode, GLsizei Count, GLenum Type, const void* Indices) {
    ++Arrays.Draws;
    const bool Readable = Arrays.VertexOn && Arrays.NormalOn && Arrays.VertexSize == 3 &&
                          Arrays.VertexType == GL_FLOAT && Arrays.VertexStride == 0 &&
                          Arrays.NormalType == GL_FLOAT && Arrays.NormalStride == 0 &&
                          Type == GL_UNSIGNED_SHORT && (Mode == GL_TRIANGLES || Mode == GL_LINES);
    if (!Readable) {
        ++Drawn.Faults;
        return;
    }
    const auto* Vertex = static_cast<const GLfloat*>(Arrays.Vertices);
    const auto* Normal = static_cast<const GLfloat*>(Arrays.Normals);
    const auto* Index = static_cast<const GLushort*>(Indices);
    const GLsizei Corners = Mode == GL_TRIANGLES ? 3 : 2;
    Drawn.Faults += Count % Corners == 0 ? 0 : 1;
    for (GLsizei Piece = 0; Piece + Corners <= Count; Piece += Corners) {
        glBegin(Mode);
        for (GLsizei Corner = Piece; Corner < Piece + Corners; ++Corner) {
            const std::size_t At = 3 * std::size_t{Index[Corner]};
            glNormal3f(Normal[At], Normal[At + 1], Normal[At + 2]);
            glVertex3f(Vertex[At], Vertex[At + 1], Vertex[At + 2]);
        }
        glEnd();
    }
    // GL leaves the current normal undefined after drawing from a normal array.
    CurrentNormal = Bits(-1.5f, 2.5f, -3.5f);
}

void InstallArrays() {
    Gl.glNormal3f = glNormal3f;
    Gl.glEnableClientState = [](GLenum Array) { EnableArray(Array, true); };
    Gl.glDisableClientState = [](GLenum Array) { EnableArray(Array, false); };
    Gl.glVertexPointer = [](GLint Size, GLenum Type, GLsizei Stride, const void* Data) {
        Arrays.VertexSize = Size;
        Arrays.VertexType = Type;
        Arrays.VertexStride = Stride;
        Arrays.Vertices = Data;
    };
    Gl.glNormalPointer = [](GLenum Type, GLsizei Stride, const void* Data) {
        Arrays.NormalType = Type;
        Arrays.NormalStride = Stride;
        Arrays.Normals = Data;
    };
    Gl.glDrawElements = DrawElements;
}

struct TSphere {
    GLenum Style;
    double Radius;
    GLint Slices;
    GLint Stacks;
    GLenum Normals = GLU_SMOOTH;
};

std::string Describe(const TSphere& Sphere) {
    return "style " + std::to_string(Sphere.Style) + " normals " + std::to_string(Sphere.Normals) +
           " radius " + std::to_string(Sphere.Radius) + " " + std::to_string(Sphere.Slices) +
           " x " + std::to_string(Sphere.Stacks);
}

// One quadric of the real GLU behind the table's sphere entries, and the array GL.
class ArraySpheres : public testing::Test {
protected:
    void SetUp() override {
        ResetToStubs();
        SphereArrays::Forget();
        SphereArrays::Glu = {::gluQuadricDrawStyle, ::gluQuadricNormals, ::gluSphere};
        InstallArrays();
        Quadric = ::gluNewQuadric();
        ASSERT_NE(Quadric, nullptr);
    }
    void TearDown() override {
        ::gluDeleteQuadric(Quadric);
        SphereArrays::UseVertexArrays = true;
        SphereArrays::ByteBudget = SavedBudget;
        SphereArrays::Forget();
        SphereArrays::Glu = {};
        ResetToStubs();
    }

    static TDrawing Record(const std::function<void()>& Draw) {
        Drawn = {};
        Inside = false;
        CurrentNormal = Bits(0.25f, 0.5f, 0.75f);  // left by whatever was drawn before
        Arrays.Draws = 0;
        Draw();
        Drawn.LastNormal = CurrentNormal;
        Drawn.Faults += Inside ? 1 : 0;
        return Drawn;
    }
    // What GLU itself draws, as GLU sends it.
    TDrawing ByGlu(const TSphere& Sphere) {
        return Record([&] {
            ::gluQuadricDrawStyle(Quadric, Sphere.Style);
            ::gluQuadricNormals(Quadric, Sphere.Normals);
            ::gluSphere(Quadric, Sphere.Radius, Sphere.Slices, Sphere.Stacks);
        });
    }
    // What the table's entries draw, and how many arrays they drew.
    TDrawing ByTable(const TSphere& Sphere, int& Draws) {
        TDrawing Drawing = Record([&] {
            SphereArrays::QuadricDrawStyle(Quadric, Sphere.Style);
            SphereArrays::QuadricNormals(Quadric, Sphere.Normals);
            SphereArrays::Sphere(Quadric, Sphere.Radius, Sphere.Slices, Sphere.Stacks);
        });
        Draws = Arrays.Draws;
        return Drawing;
    }
    void ExpectDrawnByGlu(const TSphere& Sphere) {
        SCOPED_TRACE(Describe(Sphere));
        const TDrawing Expected = ByGlu(Sphere);
        int Draws = -1;
        EXPECT_EQ(ByTable(Sphere, Draws), Expected);
        EXPECT_EQ(Draws, 0);
    }

    GLUquadric* Quadric = nullptr;
    std::size_t SavedBudget = SphereArrays::ByteBudget;
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

}  // namespace

// One cache for the whole table: a mesh found under the wrong key (another style or
// radius) draws the wrong sphere.
TEST_F(ArraySpheres, ReplayedSpheresAreGlusOwnBitForBitAndLeaveTheArraysOff) {
    SphereArrays::ByteBudget = std::size_t{1} << 30;  // room for every mesh of the table
    const double Radii[] = {0.5, 0, 1e-30, 0.1, 1, 1.7, 2.5, 0.5000000000000001, 1e30, 1e300};
    const std::pair<GLint, GLint> Counts[] = {
        {20, 20},           {2, 1},   {2, 2},      {3, 2}, {7, 7}, {64, 64}, {239, 239}, {240, 240},
        {INT_MAX, INT_MAX}, {20, 12}, {INT_MAX, 5}};
    for (GLenum Style : {GLU_FILL, GLU_LINE}) {
        for (double Radius : Radii) {
            for (auto [Slices, Stacks] : Counts) {
                const TSphere Sphere{Style, Radius, Slices, Stacks};
                SCOPED_TRACE(Describe(Sphere));
                const TDrawing Expected = ByGlu(Sphere);
                ASSERT_FALSE(Expected.Primitives.empty()) << "libGLU's calls were not heard";
                ASSERT_EQ(Expected.Faults, 0);
                int Draws = 0;
                const TDrawing Replayed = ByTable(Sphere, Draws);
                EXPECT_EQ(Draws, 1);
                EXPECT_TRUE(Replayed == CutIntoPieces(Expected));
                EXPECT_FALSE(Arrays.VertexOn || Arrays.NormalOn);
                EXPECT_EQ(Arrays.Vertices, nullptr);
                EXPECT_EQ(Arrays.Normals, nullptr);
                EXPECT_EQ(Arrays.VertexSize, 4);
            }
        }
    }
    EXPECT_GT(SphereArrays::BytesKept(), 0u);
}

TEST_F(ArraySpheres, WhatTheArraysCannotStandForGluDraws) {
    const TSphere Spheres[] = {
        // GLU draws nothing of these
        {GLU_FILL, -0.5, 20, 20},
        {GLU_FILL, 1, 1, 20},
        {GLU_LINE, 1, 20, 0},
        {GLU_FILL, 1, 0, 0},
        {GLU_FILL, 1, INT_MIN, INT_MIN},
        {GLU_LINE, -Infinity, 8, 8},
        // not finite
        {GLU_FILL, NaN, 8, 8},
        {GLU_LINE, NaN, 8, 8},
        {GLU_FILL, Infinity, 8, 8},
        // styles and normals the arrays do not build
        {GLU_FILL, 1, 8, 8, 100001},  // flat
        {GLU_FILL, 1, 8, 8, 100002},  // none
        {100010, 1, 8, 8},            // points
        {100013, 1, 8, 8},            // silhouette
    };
    for (const TSphere& Sphere : Spheres) {
        ExpectDrawnByGlu(Sphere);
    }
    // With more stacks than slices GLU reads normals it never wrote, so what it draws
    // differs from run to run: it is left to GLU.
    int Draws = -1;
    ByTable({GLU_FILL, 1, 5, 9}, Draws);
    EXPECT_EQ(Draws, 0);
}

TEST_F(ArraySpheres, GluDrawsWhenTheArraysAreOffOrCannotReachGl) {
    const TSphere Sphere{GLU_FILL, 1, 8, 8};
    SphereArrays::UseVertexArrays = false;
    ExpectDrawnByGlu(Sphere);
    SphereArrays::UseVertexArrays = true;

    ResetToStubs();
    const TGlApi Stubs = Gl;
    using TUnbind = void (*)(TGlApi & Table, const TGlApi& Stubs);
    const TUnbind Unbinds[] = {
        [](TGlApi& T, const TGlApi& S) { T.glNormal3f = S.glNormal3f; },
        [](TGlApi& T, const TGlApi& S) { T.glEnableClientState = S.glEnableClientState; },
        [](TGlApi& T, const TGlApi& S) { T.glDisableClientState = S.glDisableClientState; },
        [](TGlApi& T, const TGlApi& S) { T.glVertexPointer = S.glVertexPointer; },
        [](TGlApi& T, const TGlApi& S) { T.glNormalPointer = S.glNormalPointer; },
        [](TGlApi& T, const TGlApi& S) { T.glDrawElements = S.glDrawElements; },
    };
    for (TUnbind Unbind : Unbinds) {
        InstallArrays();
        Unbind(Gl, Stubs);
        ExpectDrawnByGlu(Sphere);
    }
}

TEST_F(ArraySpheres, OnceTheBudgetIsFullNewSpheresGoToGluAndKeptOnesStillReplay) {
    const TSphere Kept{GLU_FILL, 1, 20, 20};
    const TSphere Later{GLU_FILL, 1.5, 20, 20};
    SphereArrays::ByteBudget = 1;
    int Draws = 0;
    ByTable(Kept, Draws);
    EXPECT_GT(Draws, 0);
    const std::size_t Bytes = SphereArrays::BytesKept();
    // The vertices and normals of 2 poles and 19 rings of 20 points, and the corners of
    // 760 triangles.
    EXPECT_GE(Bytes, (2 + 19 * 20) * 6 * sizeof(float) + 760 * 3 * sizeof(GLushort));

    ExpectDrawnByGlu(Later);
    EXPECT_EQ(SphereArrays::BytesKept(), Bytes);

    const TDrawing Expected = CutIntoPieces(ByGlu(Kept));
    EXPECT_TRUE(ByTable(Kept, Draws) == Expected);
    EXPECT_GT(Draws, 0);

    SphereArrays::Forget();
    EXPECT_EQ(SphereArrays::BytesKept(), 0u);
}

// The rows two strips share, the seam of each ring and the poles of a fan are stored
// once, so GL processes each distinct vertex once per sphere.
TEST_F(ArraySpheres, EachDistinctVertexIsStoredOnce) {
    for (const TSphere& Sphere : {TSphere{GLU_FILL, 0.1, 20, 20}, TSphere{GLU_LINE, 0.1, 20, 20},
                                  TSphere{GLU_FILL, 1, 239, 239}, TSphere{GLU_LINE, 0, 7, 3}}) {
        SCOPED_TRACE(Describe(Sphere));
        std::set<std::pair<TBits, TBits>> Distinct;
        for (const TPrimitive& Primitive : ByGlu(Sphere).Primitives) {
            for (const TVertex& Vertex : Primitive.Vertices) {
                Distinct.insert({Vertex.Position, Vertex.Normal});
            }
        }
        const auto Mesh =
            SphereMesh::Build(Sphere.Style, Sphere.Radius, Sphere.Slices, Sphere.Stacks);
        ASSERT_TRUE(Mesh.has_value());
        EXPECT_EQ(Mesh->Vertices.size(), 3 * Distinct.size());
        EXPECT_EQ(Mesh->Normals.size(), 3 * Distinct.size());
    }
}
