// GLU's sphere rebuilt step by step. Every value is rounded to float where GLU keeps a
// float (its angles and its sine and cosine tables) and computed in double where GLU
// computes in double, so the vertices and normals come out as the same bits.
#include "SphereMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <vector>

namespace SphereMesh {

namespace {

using namespace GlBinding;

constexpr double Pi = 3.14159265358979323846;

// One glBegin/glEnd of GLU's sphere, as GLU sends it: each vertex with the normal current
// at it.
struct TVertex {
    std::array<GLfloat, 3> Position;
    std::array<GLfloat, 3> Normal;
};
struct TPrimitive {
    GLenum Mode;
    std::vector<TVertex> Vertices;
};

// Takes the calls GLU would make.
class TRecorder {
public:
    void Normal(GLfloat X, GLfloat Y, GLfloat Z) { LastNormal = {X, Y, Z}; }
    void Begin(GLenum Mode) { Primitives.push_back({Mode, {}}); }
    void Vertex(GLfloat X, GLfloat Y, GLfloat Z) {
        Primitives.back().Vertices.push_back({{X, Y, Z}, LastNormal});
    }

    std::vector<TPrimitive> Primitives;
    std::array<GLfloat, 3> LastNormal{};
};

// The sine and cosine tables: around the axis (a, one per slice, the first repeated at
// the end) and from pole to pole (b, one per stack boundary).
struct TTables {
    std::vector<GLfloat> SinA, CosA;    // unit circle, for vertices and normals
    std::vector<GLfloat> SinB, CosB;    // scaled by the radius, for vertices
    std::vector<GLfloat> SinNB, CosNB;  // unit, for normals
};

// GLU takes the sine and cosine of its float angles in double.
double Sin(GLfloat Angle) {
    return std::sin(static_cast<double>(Angle));
}
double Cos(GLfloat Angle) {
    return std::cos(static_cast<double>(Angle));
}

TTables MakeTables(double Radius, GLint Slices, GLint Stacks) {
    TTables T;
    T.SinA.resize(Slices + 1);
    T.CosA.resize(Slices + 1);
    for (GLint I = 0; I < Slices; ++I) {
        const GLfloat Angle = static_cast<GLfloat>(2 * Pi * I / Slices);
        T.SinA[I] = static_cast<GLfloat>(Sin(Angle));
        T.CosA[I] = static_cast<GLfloat>(Cos(Angle));
    }
    T.SinA[Slices] = T.SinA[0];
    T.CosA[Slices] = T.CosA[0];
    T.SinB.resize(Stacks + 1);
    T.CosB.resize(Stacks + 1);
    T.SinNB.resize(Stacks + 1);
    T.CosNB.resize(Stacks + 1);
    for (GLint J = 0; J <= Stacks; ++J) {
        const GLfloat Angle = static_cast<GLfloat>(Pi * J / Stacks);
        T.SinNB[J] = static_cast<GLfloat>(Sin(Angle));
        T.CosNB[J] = static_cast<GLfloat>(Cos(Angle));
        T.SinB[J] = static_cast<GLfloat>(Radius * Sin(Angle));
        T.CosB[J] = static_cast<GLfloat>(Radius * Cos(Angle));
    }
    // The poles come to a point.
    T.SinB[0] = 0;
    T.SinB[Stacks] = 0;
    return T;
}

// The caps are fans around the poles, the stacks between them quad strips.
void BuildFilled(const TTables& T, double Radius, GLint Slices, GLint Stacks, TRecorder& Out) {
    const GLfloat Pole = static_cast<GLfloat>(Radius);
    {
        const GLfloat Ring = T.SinB[1];
        const GLfloat Z = T.CosB[1];
        const GLfloat NormalRing = T.SinNB[1];
        const GLfloat NormalZ = T.CosNB[1];
        Out.Normal(T.SinA[0] * T.SinNB[0], T.CosA[0] * T.SinNB[0], T.CosNB[0]);
        Out.Begin(GL_TRIANGLE_FAN);
        Out.Vertex(0, 0, Pole);
        for (GLint I = Slices; I >= 0; --I) {
            Out.Normal(T.SinA[I] * NormalRing, T.CosA[I] * NormalRing, NormalZ);
            Out.Vertex(Ring * T.SinA[I], Ring * T.CosA[I], Z);
        }
    }
    {
        const GLfloat Ring = T.SinB[Stacks - 1];
        const GLfloat Z = T.CosB[Stacks - 1];
        const GLfloat NormalRing = T.SinNB[Stacks - 1];
        const GLfloat NormalZ = T.CosNB[Stacks - 1];
        // GLU takes the angle around the axis of this normal from the stack count.
        Out.Normal(T.SinA[Stacks] * T.SinNB[Stacks], T.CosA[Stacks] * T.SinNB[Stacks],
                   T.CosNB[Stacks]);
        Out.Begin(GL_TRIANGLE_FAN);
        Out.Vertex(0, 0, -Pole);
        for (GLint I = 0; I <= Slices; ++I) {
            Out.Normal(T.SinA[I] * NormalRing, T.CosA[I] * NormalRing, NormalZ);
            Out.Vertex(Ring * T.SinA[I], Ring * T.CosA[I], Z);
        }
    }
    for (GLint J = 1; J < Stacks - 1; ++J) {
        Out.Begin(GL_QUAD_STRIP);
        for (GLint I = 0; I <= Slices; ++I) {
            Out.Normal(T.SinA[I] * T.SinNB[J + 1], T.CosA[I] * T.SinNB[J + 1], T.CosNB[J + 1]);
            Out.Vertex(T.SinB[J + 1] * T.SinA[I], T.SinB[J + 1] * T.CosA[I], T.CosB[J + 1]);
            Out.Normal(T.SinA[I] * T.SinNB[J], T.CosA[I] * T.SinNB[J], T.CosNB[J]);
            Out.Vertex(T.SinB[J] * T.SinA[I], T.SinB[J] * T.CosA[I], T.CosB[J]);
        }
    }
}

// The circles of latitude between the poles, then the meridians from pole to pole.
void BuildWire(const TTables& T, GLint Slices, GLint Stacks, TRecorder& Out) {
    for (GLint J = 1; J < Stacks; ++J) {
        Out.Begin(GL_LINE_STRIP);
        for (GLint I = 0; I <= Slices; ++I) {
            Out.Normal(T.SinA[I] * T.SinNB[J], T.CosA[I] * T.SinNB[J], T.CosNB[J]);
            Out.Vertex(T.SinB[J] * T.SinA[I], T.SinB[J] * T.CosA[I], T.CosB[J]);
        }
    }
    for (GLint I = 0; I < Slices; ++I) {
        Out.Begin(GL_LINE_STRIP);
        for (GLint J = 0; J <= Stacks; ++J) {
            Out.Normal(T.SinA[I] * T.SinNB[J], T.CosA[I] * T.SinNB[J], T.CosNB[J]);
            Out.Vertex(T.SinA[I] * T.SinB[J], T.CosA[I] * T.SinB[J], T.CosB[J]);
        }
    }
}

// Gives each distinct vertex (its position and normal bit for bit) one place in the
// mesh's arrays; false once the places outgrow the indices.
class TIndexer {
public:
    explicit TIndexer(TMesh& Mesh) : Mesh(Mesh) {}

    bool Add(const TVertex& Vertex) {
        TKey Key;
        std::memcpy(Key.data(), Vertex.Position.data(), sizeof(Vertex.Position));
        std::memcpy(Key.data() + 3, Vertex.Normal.data(), sizeof(Vertex.Normal));
        auto [Found, Added] = Places.try_emplace(Key, Places.size());
        if (Added) {
            if (Found->second > std::numeric_limits<GLushort>::max()) {
                return false;
            }
            Mesh.Vertices.insert(Mesh.Vertices.end(), Vertex.Position.begin(),
                                 Vertex.Position.end());
            Mesh.Normals.insert(Mesh.Normals.end(), Vertex.Normal.begin(), Vertex.Normal.end());
        }
        Mesh.Indices.push_back(static_cast<GLushort>(Found->second));
        return true;
    }

private:
    using TKey = std::array<std::uint32_t, 6>;
    struct THash {
        std::size_t operator()(const TKey& Key) const {
            std::uint64_t Hash = 0;
            for (std::uint32_t Word : Key) {
                Hash = (Hash ^ Word) * 0x9E3779B97F4A7C15u;
            }
            return static_cast<std::size_t>(Hash ^ (Hash >> 29));
        }
    };
    std::unordered_map<TKey, std::size_t, THash> Places;
    TMesh& Mesh;
};

// The triangles or lines of one primitive, each with its last vertex last.
bool AddPieces(const TPrimitive& Primitive, TIndexer& Out) {
    const std::vector<TVertex>& V = Primitive.Vertices;
    const std::size_t Count = V.size();
    bool Fits = true;
    auto Add = [&](std::initializer_list<std::size_t> Corners) {
        for (std::size_t Corner : Corners) {
            Fits = Fits && Out.Add(V[Corner]);
        }
    };
    if (Primitive.Mode == GL_TRIANGLE_FAN) {
        for (std::size_t I = 1; I + 1 < Count; ++I) {
            Add({0, I, I + 1});
        }
    } else if (Primitive.Mode == GL_QUAD_STRIP) {
        for (std::size_t I = 0; I + 3 < Count; I += 2) {
            Add({I + 2, I, I + 3});
            Add({I, I + 1, I + 3});
        }
    } else {
        for (std::size_t I = 0; I + 1 < Count; ++I) {
            Add({I, I + 1});
        }
    }
    return Fits;
}

}  // namespace

std::size_t TMesh::Bytes() const {
    return sizeof(TMesh) + (Vertices.capacity() + Normals.capacity()) * sizeof(GLfloat) +
           Indices.capacity() * sizeof(GLushort);
}

std::optional<TMesh> Build(GLenum Style, double Radius, GLint Slices, GLint Stacks) {
    Slices = std::min(Slices, MostPieces);
    Stacks = std::min(Stacks, MostPieces);
    const bool Drawn = Slices >= 2 && Stacks >= 1 && Radius >= 0.0;
    const bool Known = Style == GlBinding::GLU_FILL || Style == GlBinding::GLU_LINE;
    if (!Drawn || !Known || !std::isfinite(Radius) || Stacks > Slices) {
        return std::nullopt;
    }
    const TTables Tables = MakeTables(Radius, Slices, Stacks);
    TRecorder Recorded;
    if (Style == GlBinding::GLU_FILL) {
        BuildFilled(Tables, Radius, Slices, Stacks, Recorded);
    } else {
        BuildWire(Tables, Slices, Stacks, Recorded);
    }
    TMesh Mesh;
    Mesh.Mode = Style == GlBinding::GLU_FILL ? GL_TRIANGLES : GL_LINES;
    Mesh.LastNormal = Recorded.LastNormal;
    TIndexer Indexer(Mesh);
    for (const TPrimitive& Primitive : Recorded.Primitives) {
        if (!AddPieces(Primitive, Indexer)) {
            return std::nullopt;
        }
    }
    Mesh.Vertices.shrink_to_fit();
    Mesh.Normals.shrink_to_fit();
    Mesh.Indices.shrink_to_fit();
    return Mesh;
}

}  // namespace SphereMesh
