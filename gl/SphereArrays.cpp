// The kept meshes, keyed by what GLU draws from: the radius's bits, the slices and
// stacks after GLU's bound, and the style.
#include "SphereArrays.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "SphereMesh.h"

namespace SphereArrays {

TGluEntries Glu;
bool UseVertexArrays = true;
std::size_t ByteBudget = std::size_t{32} << 20;

namespace {

using namespace GlBinding;

struct TSettings {
    GLUquadric* Quadric;
    bool StyleSet = false;
    GLenum Style = 0;
    bool NormalsSet = false;
    GLenum Normals = 0;
};

// The program uses one quadric; a list is enough.
std::vector<TSettings> Quadrics;

TSettings& SettingsOf(GLUquadric* Quadric) {
    for (TSettings& Settings : Quadrics) {
        if (Settings.Quadric == Quadric) {
            return Settings;
        }
    }
    return Quadrics.emplace_back(TSettings{Quadric});
}

struct TKey {
    std::uint64_t RadiusBits;
    GLint Slices;
    GLint Stacks;
    GLenum Style;
    bool operator==(const TKey&) const = default;
};

struct THashKey {
    std::size_t operator()(const TKey& Key) const {
        std::uint64_t Hash = Key.RadiusBits * 0x9E3779B97F4A7C15u;
        Hash ^= (static_cast<std::uint64_t>(Key.Slices) << 32) ^
                (static_cast<std::uint64_t>(Key.Stacks) << 12) ^ Key.Style;
        return static_cast<std::size_t>(Hash ^ (Hash >> 29));
    }
};

// A key whose sphere the arrays cannot stand for is kept without a mesh, so it is
// looked at once.
std::unordered_map<TKey, std::optional<SphereMesh::TMesh>, THashKey> Meshes;
std::size_t Kept = 0;

// The mesh of a sphere; null when GLU must draw it.
const SphereMesh::TMesh* MeshOf(GLenum Style, double Radius, GLint Slices, GLint Stacks) {
    const TKey Key{std::bit_cast<std::uint64_t>(Radius), std::min(Slices, SphereMesh::MostPieces),
                   std::min(Stacks, SphereMesh::MostPieces), Style};
    if (auto Found = Meshes.find(Key); Found != Meshes.end()) {
        return Found->second ? &*Found->second : nullptr;
    }
    if (Kept >= ByteBudget) {
        return nullptr;
    }
    auto& Entry = Meshes[Key];
    Entry = SphereMesh::Build(Style, Radius, Slices, Stacks);
    // The map's own node: the key, the entry and the links of its bucket.
    Kept += sizeof(TKey) + sizeof(Entry) + 2 * sizeof(void*);
    if (Entry) {
        Kept += Entry->Bytes() - sizeof(SphereMesh::TMesh);
        return &*Entry;
    }
    return nullptr;
}

}  // namespace

// The arrays are handed to GL for this sphere only: both client states and pointers go
// back to GL's defaults, and the normal GLU would leave current is made current.
void Replay(const TGlApi& Calls, const SphereMesh::TMesh& Mesh) {
    Calls.glVertexPointer(3, GL_FLOAT, 0, Mesh.Vertices.data());
    Calls.glNormalPointer(GL_FLOAT, 0, Mesh.Normals.data());
    Calls.glEnableClientState(GL_VERTEX_ARRAY);
    Calls.glEnableClientState(GL_NORMAL_ARRAY);
    Calls.glDrawElements(Mesh.Mode, static_cast<GLsizei>(Mesh.Indices.size()), GL_UNSIGNED_SHORT,
                         Mesh.Indices.data());
    Calls.glDisableClientState(GL_NORMAL_ARRAY);
    Calls.glDisableClientState(GL_VERTEX_ARRAY);
    Calls.glVertexPointer(4, GL_FLOAT, 0, nullptr);
    Calls.glNormalPointer(GL_FLOAT, 0, nullptr);
    Calls.glNormal3f(Mesh.LastNormal[0], Mesh.LastNormal[1], Mesh.LastNormal[2]);
}

const SphereMesh::TMesh* ReplayedMesh(GLenum Style, double Radius, GLint Slices, GLint Stacks) {
    return UseVertexArrays ? MeshOf(Style, Radius, Slices, Stacks) : nullptr;
}

std::size_t BytesKept() {
    return Kept;
}

void Forget() {
    Meshes.clear();
    Quadrics.clear();
    Kept = 0;
}

void QuadricDrawStyle(GLUquadric* Quadric, GLenum Style) {
    TSettings& Settings = SettingsOf(Quadric);
    Settings.StyleSet = true;
    Settings.Style = Style;
    if (Glu.gluQuadricDrawStyle != nullptr) {
        Glu.gluQuadricDrawStyle(Quadric, Style);
    }
}

void QuadricNormals(GLUquadric* Quadric, GLenum Normals) {
    TSettings& Settings = SettingsOf(Quadric);
    Settings.NormalsSet = true;
    Settings.Normals = Normals;
    if (Glu.gluQuadricNormals != nullptr) {
        Glu.gluQuadricNormals(Quadric, Normals);
    }
}

void Sphere(GLUquadric* Quadric, GLdouble Radius, GLint Slices, GLint Stacks) {
    if (UseVertexArrays && VertexArrayEntriesBound()) {
        const TSettings& Settings = SettingsOf(Quadric);
        if (Settings.StyleSet && Settings.NormalsSet && Settings.Normals == GLU_SMOOTH) {
            if (const SphereMesh::TMesh* Mesh = MeshOf(Settings.Style, Radius, Slices, Stacks)) {
                Replay(Gl, *Mesh);
                return;
            }
        }
    }
    if (Glu.gluSphere != nullptr) {
        Glu.gluSphere(Quadric, Radius, Slices, Stacks);
    }
}

}  // namespace SphereArrays
