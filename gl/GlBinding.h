// The table of OpenGL 1.1 and GLU entry points the program calls. Every entry starts
// as a no-op stub, so a call made before the libraries are loaded, after a failed load
// or without a current context does nothing. Free of Qt and of the GL headers.
#pragma once

#include <cstdint>

struct GLUquadric;

namespace GlBinding {

using GLenum = std::uint32_t;
using GLbitfield = std::uint32_t;
using GLint = std::int32_t;
using GLsizei = std::int32_t;
using GLushort = std::uint16_t;
using GLfloat = float;
using GLdouble = double;
using GLclampf = float;

// A file that includes the system's GL header too sees these GL names as its macros,
// which have the same values.
#ifndef GL_LINES
inline constexpr GLenum GL_LINES = 0x0001;
inline constexpr GLenum GL_TRIANGLES = 0x0004;
inline constexpr GLenum GL_LINE_STRIP = 0x0003;
inline constexpr GLenum GL_DEPTH_TEST = 0x0B71;
inline constexpr GLenum GL_CULL_FACE = 0x0B44;
inline constexpr GLenum GL_LIGHTING = 0x0B50;
inline constexpr GLenum GL_LIGHT0 = 0x4000;
inline constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
inline constexpr GLenum GL_MODELVIEW = 0x1700;
inline constexpr GLenum GL_PROJECTION = 0x1701;
inline constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;
inline constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x0100;
inline constexpr GLenum GL_CURRENT_COLOR = 0x0B00;
inline constexpr GLenum GL_CURRENT_NORMAL = 0x0B02;
inline constexpr GLenum GL_VIEWPORT = 0x0BA2;
inline constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
inline constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
inline constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
inline constexpr GLenum GL_MAX_VIEWPORT_DIMS = 0x0D3A;
inline constexpr GLbitfield GL_ENABLE_BIT = 0x2000;
inline constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
inline constexpr GLenum GL_QUAD_STRIP = 0x0008;
inline constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum GL_FLOAT = 0x1406;
inline constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
inline constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
#endif
#ifndef GL_MAX_RENDERBUFFER_SIZE
inline constexpr GLenum GL_MAX_RENDERBUFFER_SIZE = 0x84E8;
#endif
inline constexpr GLenum GLU_SMOOTH = 100000;
inline constexpr GLenum GLU_LINE = 100011;
inline constexpr GLenum GLU_FILL = 100012;

struct TGlApi {
    void (*glClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
    void (*glEnable)(GLenum cap);
    void (*glDisable)(GLenum cap);
    void (*glClear)(GLbitfield mask);
    void (*glViewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*glMatrixMode)(GLenum mode);
    void (*glLoadIdentity)();
    void (*glOrtho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
                    GLdouble zFar);
    void (*glTranslatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*glRotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void (*glColor3f)(GLfloat red, GLfloat green, GLfloat blue);
    void (*glBegin)(GLenum mode);
    void (*glVertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*glEnd)();
    void (*glNormal3f)(GLfloat nx, GLfloat ny, GLfloat nz);
    void (*glEnableClientState)(GLenum array);
    void (*glDisableClientState)(GLenum array);
    void (*glVertexPointer)(GLint size, GLenum type, GLsizei stride, const void* pointer);
    void (*glNormalPointer)(GLenum type, GLsizei stride, const void* pointer);
    void (*glDrawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*glPushMatrix)();
    void (*glPopMatrix)();
    void (*glPushAttrib)(GLbitfield mask);
    void (*glPopAttrib)();
    void (*glGetIntegerv)(GLenum pname, GLint* params);
    void (*glGetDoublev)(GLenum pname, GLdouble* params);
    void (*gluPerspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
    GLUquadric* (*gluNewQuadric)();
    // Once GLU is loaded these three are the sphere drawing of SphereArrays.h, which
    // passes the quadric's settings on to GLU and draws GLU's sphere either through
    // GLU or from vertex arrays of the same mesh.
    void (*gluQuadricDrawStyle)(GLUquadric* quad, GLenum draw);
    void (*gluQuadricNormals)(GLUquadric* quad, GLenum normal);
    void (*gluSphere)(GLUquadric* quad, GLdouble radius, GLint slices, GLint stacks);
    GLint (*gluUnProject)(GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model,
                          const GLdouble* proj, const GLint* view, GLdouble* objX, GLdouble* objY,
                          GLdouble* objZ);
};

// The one table every GL call of the program goes through.
extern TGlApi Gl;

// Puts every entry back to its no-op stub.
void ResetToStubs();

// The libraries LoadLibraries opens: "libGL.so.1" and "libGLU.so.1".
extern const char* GlLibraryName;
extern const char* GluLibraryName;

// Loads the GL and GLU libraries and binds the GLU entries. Only the GL library decides
// success; without GLU its entries stay stubs. Loading again rebinds the GLU entries
// from the libraries already open.
bool LoadLibraries();

// The address of a symbol of the loaded GL library; null before loading or when the
// library has no such symbol.
void* GlLibrarySymbol(const char* Name);

// Looks up a GL entry point in the current context; null when it has none.
using ProcResolver = void* (*)(const char* name);

// Binds the GL entries once a context is current. Entries the resolver cannot find
// stay stubs.
void BindGlFunctions(ProcResolver Resolve);

// A table of its own for a context current on another thread: the GL entries Resolve
// finds and GLU's own entries, gluSphere drawing through GLU itself (the sphere drawing
// of the one table keeps state that only the GUI thread may touch). Entries not found
// stay stubs. Call after LoadLibraries.
TGlApi TableFor(ProcResolver Resolve);

// Whether the entries that draw from vertex arrays (glNormal3f, the client states, the
// pointers, glDrawElements) all reach GL rather than their stubs.
bool VertexArrayEntriesBound();

// Sends every call to the stubs while it lives and puts the table back as it was when
// it ends: for code that must run while no context is current.
class TStubScope {
public:
    TStubScope();
    ~TStubScope();
    TStubScope(const TStubScope&) = delete;
    TStubScope& operator=(const TStubScope&) = delete;

private:
    TGlApi Saved;
};

}  // namespace GlBinding
