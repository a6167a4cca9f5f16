/*
 * Each entry of the table is a small lambda that turns its arguments into text and appends one
 * finished line to the shared log, so no recorded call reaches a driver. A scope object swaps that
 * table into the global binding and puts the former one back when it ends. Callers then compare
 * the log, whole or filtered by function name, with expected strings, so the exact spelling of
 * numbers matters.
 */
#include "GlRecorder.h"

#include <charconv>

namespace GlRecorder {

std::vector<std::string> Log;

namespace {

// Only the address matters: it is not null and belongs to no real quadric. The bytes are never
// read as one.
unsigned char QuadricStorage[16];

// Gives the shortest digits that read back as the same value, so 45.0 becomes "45" and an infinite
// aspect "inf". to_chars writes no terminating zero, hence the string is built from the end
// pointer.
std::string Text(double Value) {
    char Buffer[32];
    auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
    return std::string(Buffer, End);
}

// Kept apart from the double overload because widening would expose the rounding: 0.1f is "0.1"
// here but would be "0.10000000149011612" as a double.
std::string Text(float Value) {
    char Buffer[32];
    auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
    return std::string(Buffer, End);
}

std::string Text(int Value) {
    return std::to_string(Value);
}

// Real addresses differ from run to run, so only null or not null is kept.
std::string Text(const void* Pointer) {
    return Pointer == nullptr ? "null" : "data";
}

std::string Hex(unsigned Value) {
    char Buffer[16];
    auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, 16).ptr;
    return "0x" + std::string(Buffer, End);
}

std::string Text(GLUquadric* Quadric) {
    return Quadric == FakeQuadric() ? "q" : Quadric == nullptr ? "null" : "other";
}

// The values must already be strings. The fold puts ", " before each one except the first, and
// without values it adds nothing, giving "glEnd()".
template <typename... Arguments>
void Write(const char* Function, const Arguments&... Values) {
    std::string Line = std::string(Function) + "(";
    bool First = true;
    ((Line += (First ? "" : ", ") + Values, First = false), ...);
    Log.push_back(Line + ")");
}

}  // namespace

GLUquadric* FakeQuadric() {
    return reinterpret_cast<GLUquadric*>(QuadricStorage);
}

GlBinding::TGlApi Table(bool QuadricCreationFails) {
    using namespace GlBinding;
    // Value-initialised, so an entry not assigned below does not hold an indeterminate value.
    TGlApi Recording{};
    Recording.glClearColor = [](GLclampf R, GLclampf G, GLclampf B, GLclampf A) {
        Write("glClearColor", Text(R), Text(G), Text(B), Text(A));
    };
    Recording.glEnable = [](GLenum Cap) { Write("glEnable", Hex(Cap)); };
    Recording.glDisable = [](GLenum Cap) { Write("glDisable", Hex(Cap)); };
    Recording.glClear = [](GLbitfield Mask) { Write("glClear", Hex(Mask)); };
    Recording.glViewport = [](GLint X, GLint Y, GLsizei W, GLsizei H) {
        Write("glViewport", Text(X), Text(Y), Text(W), Text(H));
    };
    Recording.glMatrixMode = [](GLenum Mode) { Write("glMatrixMode", Hex(Mode)); };
    Recording.glLoadIdentity = [] { Write("glLoadIdentity"); };
    Recording.glOrtho = [](GLdouble L, GLdouble R, GLdouble B, GLdouble T, GLdouble N, GLdouble F) {
        Write("glOrtho", Text(L), Text(R), Text(B), Text(T), Text(N), Text(F));
    };
    Recording.glTranslatef = [](GLfloat X, GLfloat Y, GLfloat Z) {
        Write("glTranslatef", Text(X), Text(Y), Text(Z));
    };
    Recording.glRotatef = [](GLfloat A, GLfloat X, GLfloat Y, GLfloat Z) {
        Write("glRotatef", Text(A), Text(X), Text(Y), Text(Z));
    };
    Recording.glColor3f = [](GLfloat R, GLfloat G, GLfloat B) {
        Write("glColor3f", Text(R), Text(G), Text(B));
    };
    Recording.glBegin = [](GLenum Mode) { Write("glBegin", Hex(Mode)); };
    Recording.glVertex3f = [](GLfloat X, GLfloat Y, GLfloat Z) {
        Write("glVertex3f", Text(X), Text(Y), Text(Z));
    };
    Recording.glEnd = [] { Write("glEnd"); };
    Recording.glNormal3f = [](GLfloat X, GLfloat Y, GLfloat Z) {
        Write("glNormal3f", Text(X), Text(Y), Text(Z));
    };
    Recording.glEnableClientState = [](GLenum Array) { Write("glEnableClientState", Hex(Array)); };
    Recording.glDisableClientState = [](GLenum Array) {
        Write("glDisableClientState", Hex(Array));
    };
    Recording.glVertexPointer = [](GLint Size, GLenum Type, GLsizei Stride, const void* Data) {
        Write("glVertexPointer", Text(Size), Hex(Type), Text(Stride), Text(Data));
    };
    Recording.glNormalPointer = [](GLenum Type, GLsizei Stride, const void* Data) {
        Write("glNormalPointer", Hex(Type), Text(Stride), Text(Data));
    };
    Recording.glDrawElements = [](GLenum Mode, GLsizei Count, GLenum Type, const void* Indices) {
        Write("glDrawElements", Hex(Mode), Text(Count), Hex(Type), Text(Indices));
    };
    Recording.glPushMatrix = [] { Write("glPushMatrix"); };
    Recording.glPopMatrix = [] { Write("glPopMatrix"); };
    Recording.glPushAttrib = [](GLbitfield Mask) { Write("glPushAttrib", Hex(Mask)); };
    Recording.glPopAttrib = [] { Write("glPopAttrib"); };
    // The two queries leave the caller's output as it was, so it must not rely on a result while
    // recording.
    Recording.glGetIntegerv = [](GLenum Name, GLint*) { Write("glGetIntegerv", Hex(Name)); };
    Recording.glGetDoublev = [](GLenum Name, GLdouble*) { Write("glGetDoublev", Hex(Name)); };
    Recording.gluPerspective = [](GLdouble Fovy, GLdouble Aspect, GLdouble Near, GLdouble Far) {
        Write("gluPerspective", Text(Fovy), Text(Aspect), Text(Near), Text(Far));
    };
    if (QuadricCreationFails) {
        // The return type is spelled out because nullptr alone would deduce std::nullptr_t.
        Recording.gluNewQuadric = []() -> GLUquadric* {
            Write("gluNewQuadric");
            return nullptr;
        };
    } else {
        Recording.gluNewQuadric = [] {
            Write("gluNewQuadric");
            return FakeQuadric();
        };
    }
    // The two quadric enums are written in decimal, unlike the other enums: 100012, not 0x186ac.
    Recording.gluQuadricDrawStyle = [](GLUquadric* Quadric, GLenum Draw) {
        Write("gluQuadricDrawStyle", Text(Quadric), Text(static_cast<int>(Draw)));
    };
    Recording.gluQuadricNormals = [](GLUquadric* Quadric, GLenum Normal) {
        Write("gluQuadricNormals", Text(Quadric), Text(static_cast<int>(Normal)));
    };
    Recording.gluSphere = [](GLUquadric* Quadric, GLdouble Radius, GLint Slices, GLint Stacks) {
        Write("gluSphere", Text(Quadric), Text(Radius), Text(Slices), Text(Stacks));
    };
    // Returns GL_FALSE and leaves the three outputs unwritten; only the window coordinates are
    // logged.
    Recording.gluUnProject = [](GLdouble X, GLdouble Y, GLdouble Z, const GLdouble*,
                                const GLdouble*, const GLint*, GLdouble*, GLdouble*,
                                GLdouble*) -> GLint {
        Write("gluUnProject", Text(X), Text(Y), Text(Z));
        return 0;
    };
    return Recording;
}

// Saved copies the current table before the body replaces it. A nested scope would also empty the
// lines of the outer one.
TScope::TScope(bool QuadricCreationFails) : Saved(GlBinding::Gl) {
    Log.clear();
    GlBinding::Gl = Table(QuadricCreationFails);
}

// The log is kept, so its lines can still be read until the next scope begins.
TScope::~TScope() {
    GlBinding::Gl = Saved;
}

std::vector<std::string> CallsOf(const std::string& Function) {
    std::vector<std::string> Calls;
    for (const std::string& Line : Log) {
        // The bracket is part of the match, so "glEnable" does not also find
        // "glEnableClientState(...)".
        if (Line.compare(0, Function.size() + 1, Function + "(") == 0) {
            Calls.push_back(Line);
        }
    }
    return Calls;
}

}  // namespace GlRecorder
