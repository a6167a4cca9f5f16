// The GL table: no-op stubs until the libraries are loaded and a context is current.
#include "GlBinding.h"

#include "SphereArrays.h"

#include <dlfcn.h>

namespace GlBinding {

namespace {

// One stub serves several entries of the same signature: StubCap also stands in for glMatrixMode
// and glBegin, StubClear for glPushAttrib.
void StubClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void StubCap(GLenum) {}
void StubClear(GLbitfield) {}
void StubViewport(GLint, GLint, GLsizei, GLsizei) {}
void StubNoArguments() {}
void StubOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void StubThreeFloats(GLfloat, GLfloat, GLfloat) {}
void StubRotate(GLfloat, GLfloat, GLfloat, GLfloat) {}
void StubArrayPointer(GLint, GLenum, GLsizei, const void*) {}
void StubNormalPointer(GLenum, GLsizei, const void*) {}
void StubDrawElements(GLenum, GLsizei, GLenum, const void*) {}
void StubPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}
GLUquadric* StubNewQuadric() {
    // A null quadric is how TRunWorker::DrawOne learns that it has no GLU sphere to draw.
    return nullptr;
}
void StubQuadricMode(GLUquadric*, GLenum) {}
void StubSphere(GLUquadric*, GLdouble, GLint, GLint) {}
// The queries leave their output as it is; the unprojection fails.
void StubGetIntegers(GLenum, GLint*) {}
void StubGetDoubles(GLenum, GLdouble*) {}
GLint StubUnProject(GLdouble, GLdouble, GLdouble, const GLdouble*, const GLdouble*, const GLint*,
                    GLdouble*, GLdouble*, GLdouble*) {
    return 0;
}

// Besides filling new tables, this is the reference VertexArrayEntriesBound compares against to
// tell a bound entry from a stub.
constexpr TGlApi Stubs = {
    .glClearColor = StubClearColor,
    .glEnable = StubCap,
    .glDisable = StubCap,
    .glClear = StubClear,
    .glViewport = StubViewport,
    .glMatrixMode = StubCap,
    .glLoadIdentity = StubNoArguments,
    .glOrtho = StubOrtho,
    .glTranslatef = StubThreeFloats,
    .glRotatef = StubRotate,
    .glColor3f = StubThreeFloats,
    .glBegin = StubCap,
    .glVertex3f = StubThreeFloats,
    .glEnd = StubNoArguments,
    .glNormal3f = StubThreeFloats,
    .glEnableClientState = StubCap,
    .glDisableClientState = StubCap,
    .glVertexPointer = StubArrayPointer,
    .glNormalPointer = StubNormalPointer,
    .glDrawElements = StubDrawElements,
    .glPushMatrix = StubNoArguments,
    .glPopMatrix = StubNoArguments,
    .glPushAttrib = StubClear,
    .glPopAttrib = StubNoArguments,
    .glGetIntegerv = StubGetIntegers,
    .glGetDoublev = StubGetDoubles,
    .gluPerspective = StubPerspective,
    .gluNewQuadric = StubNewQuadric,
    .gluQuadricDrawStyle = StubQuadricMode,
    .gluQuadricNormals = StubQuadricMode,
    .gluSphere = StubSphere,
    .gluUnProject = StubUnProject,
};

// Null means not open yet. Nothing here closes the handles, so the addresses bound from them stay
// valid.
void* GlLibrary = nullptr;
void* GluLibrary = nullptr;

// Replaces Entry with the symbol Name when Resolve finds it; keeps the stub otherwise.
template <typename Function, typename Resolver>
void Bind(Function& Entry, const char* Name, Resolver&& Resolve) {
    // A miss writes nothing, so the entry keeps what it held: the stub in a fresh table, or an
    // earlier binding in one already filled.
    if (void* Address = Resolve(Name)) {
        Entry = reinterpret_cast<Function>(Address);
    }
}

// GLU's own quadric entries go to the sphere drawing, the table's entries to its
// front; an entry GLU lacks stays a stub in the table.
template <typename Resolver>
void BindSphereDrawing(Resolver&& Resolve) {
    SphereArrays::TGluEntries& Glu = SphereArrays::Glu;
    Bind(Glu.gluQuadricDrawStyle, "gluQuadricDrawStyle", Resolve);
    Bind(Glu.gluQuadricNormals, "gluQuadricNormals", Resolve);
    Bind(Glu.gluSphere, "gluSphere", Resolve);
    // The front is installed only when GLU's own entry behind it is known, since the front passes
    // its work on to that entry. Each of the three is decided separately.
    if (Glu.gluQuadricDrawStyle != nullptr) {
        Gl.gluQuadricDrawStyle = SphereArrays::QuadricDrawStyle;
    }
    if (Glu.gluQuadricNormals != nullptr) {
        Gl.gluQuadricNormals = SphereArrays::QuadricNormals;
    }
    if (Glu.gluSphere != nullptr) {
        Gl.gluSphere = SphereArrays::Sphere;
    }
}

// The GL entries of a table, from the context Resolve looks in.
void BindGlEntries(TGlApi& Table, ProcResolver Resolve) {
    Bind(Table.glClearColor, "glClearColor", Resolve);
    Bind(Table.glEnable, "glEnable", Resolve);
    Bind(Table.glDisable, "glDisable", Resolve);
    Bind(Table.glClear, "glClear", Resolve);
    Bind(Table.glViewport, "glViewport", Resolve);
    Bind(Table.glMatrixMode, "glMatrixMode", Resolve);
    Bind(Table.glLoadIdentity, "glLoadIdentity", Resolve);
    Bind(Table.glOrtho, "glOrtho", Resolve);
    Bind(Table.glTranslatef, "glTranslatef", Resolve);
    Bind(Table.glRotatef, "glRotatef", Resolve);
    Bind(Table.glColor3f, "glColor3f", Resolve);
    Bind(Table.glBegin, "glBegin", Resolve);
    Bind(Table.glVertex3f, "glVertex3f", Resolve);
    Bind(Table.glEnd, "glEnd", Resolve);
    Bind(Table.glNormal3f, "glNormal3f", Resolve);
    Bind(Table.glEnableClientState, "glEnableClientState", Resolve);
    Bind(Table.glDisableClientState, "glDisableClientState", Resolve);
    Bind(Table.glVertexPointer, "glVertexPointer", Resolve);
    Bind(Table.glNormalPointer, "glNormalPointer", Resolve);
    Bind(Table.glDrawElements, "glDrawElements", Resolve);
    Bind(Table.glPushMatrix, "glPushMatrix", Resolve);
    Bind(Table.glPopMatrix, "glPopMatrix", Resolve);
    Bind(Table.glPushAttrib, "glPushAttrib", Resolve);
    Bind(Table.glPopAttrib, "glPopAttrib", Resolve);
    Bind(Table.glGetIntegerv, "glGetIntegerv", Resolve);
    Bind(Table.glGetDoublev, "glGetDoublev", Resolve);
}

// GLU's own entries of a table, from the loaded libGLU.
void BindGluEntries(TGlApi& Table) {
    // Callers check GluLibrary first: with glibc a null handle would make dlsym search the global
    // scope instead of failing.
    auto FromGlu = [](const char* Name) { return dlsym(GluLibrary, Name); };
    Bind(Table.gluPerspective, "gluPerspective", FromGlu);
    Bind(Table.gluNewQuadric, "gluNewQuadric", FromGlu);
    Bind(Table.gluQuadricDrawStyle, "gluQuadricDrawStyle", FromGlu);
    Bind(Table.gluQuadricNormals, "gluQuadricNormals", FromGlu);
    Bind(Table.gluSphere, "gluSphere", FromGlu);
    Bind(Table.gluUnProject, "gluUnProject", FromGlu);
}

}  // namespace

// Stubs is a constant expression, so the table is filled before any dynamic initialisation runs,
// and even a static constructor can call through it.
TGlApi Gl = Stubs;
// The names are read only while the matching handle is null, so pointing them elsewhere has no
// effect once that library is open.
const char* GlLibraryName = "libGL.so.1";
const char* GluLibraryName = "libGLU.so.1";

void ResetToStubs() {
    // This takes the GLU entries back too, while the libraries stay open. LoadLibraries brings
    // back the GLU entries and BindGlFunctions, with a current context, the GL ones.
    Gl = Stubs;
}

bool LoadLibraries() {
    if (GlLibrary == nullptr) {
        // RTLD_NOW resolves the library's functions during loading, so an unresolved one shows up
        // here as a null handle rather than in a later call. A failed open leaves the handle null,
        // and the next LoadLibraries tries again.
        GlLibrary = dlopen(GlLibraryName, RTLD_NOW | RTLD_GLOBAL);
    }
    if (GlLibrary == nullptr) {
        return false;
    }
    if (GluLibrary == nullptr) {
        GluLibrary = dlopen(GluLibraryName, RTLD_NOW | RTLD_GLOBAL);
    }
    if (GluLibrary != nullptr) {
        // The order matters: the first call puts GLU's own sphere functions into Gl, and the
        // second replaces them with the SphereArrays fronts. Reversed, the fronts would be
        // overwritten and spheres would go straight to GLU.
        BindGluEntries(Gl);
        BindSphereDrawing([](const char* Name) { return dlsym(GluLibrary, Name); });
    }
    return true;
}

bool VertexArrayEntriesBound() {
    // All six must differ from their stubs, because with one left as a no-op, such as
    // glVertexPointer, a draw from arrays would lack part of its setup without any error.
    return Gl.glNormal3f != Stubs.glNormal3f &&
           Gl.glEnableClientState != Stubs.glEnableClientState &&
           Gl.glDisableClientState != Stubs.glDisableClientState &&
           Gl.glVertexPointer != Stubs.glVertexPointer &&
           Gl.glNormalPointer != Stubs.glNormalPointer && Gl.glDrawElements != Stubs.glDrawElements;
}

void* GlLibrarySymbol(const char* Name) {
    // The null test keeps a lookup before loading from reaching dlsym with a null handle, which
    // glibc takes as a search of the global scope.
    return GlLibrary == nullptr ? nullptr : dlsym(GlLibrary, Name);
}

void BindGlFunctions(ProcResolver Resolve) {
    BindGlEntries(Gl, Resolve);
}

TGlApi TableFor(ProcResolver Resolve) {
    // Starting from Stubs rather than from Gl keeps the SphereArrays fronts and the window
    // context's entries out of the new table. Gl is neither read nor changed.
    TGlApi Table = Stubs;
    BindGlEntries(Table, Resolve);
    if (GluLibrary != nullptr) {
        BindGluEntries(Table);
    }
    return Table;
}

// The whole table is copied by value, GLU entries included. Scopes may nest: an inner one saves
// stubs and puts stubs back, and the outer one then restores the real entries.
TStubScope::TStubScope() : Saved(Gl) {
    Gl = Stubs;
}

TStubScope::~TStubScope() {
    // The saved copy replaces the table entirely, so entries bound while the scope was alive are
    // lost when it ends.
    Gl = Saved;
}

}  // namespace GlBinding
