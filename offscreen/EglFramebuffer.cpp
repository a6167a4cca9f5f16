/*
 * Opens an OpenGL context without window or surface through EGL and gives it a framebuffer object
 * to draw into, whose colour and depth can be read back into memory. The constructor runs two
 * steps in a fixed order: Open makes the context current and looks up the GL calls, then
 * MakeFramebuffer uses those calls to allocate and bind the buffers. TEgl owns every handle, and
 * its destructor copes with a set-up that stopped half way. Failures are thrown as
 * EOffscreenError. Drawing and read-back rely on the context and the framebuffer still being
 * current and bound.
 */
#include "EglFramebuffer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

#include "GlBinding.h"

namespace Offscreen {

namespace {

using GlBinding::GLenum;
using GlBinding::GLint;
using GlBinding::GLsizei;
using GLuint = std::uint32_t;

constexpr GLenum GlRgba = 0x1908;
constexpr GLenum GlRgba8 = 0x8058;
constexpr GLenum GlDepth24Stencil8 = 0x88F0;
constexpr GLenum GlDepthComponent = 0x1902;
constexpr GLenum GlFloat = 0x1406;
constexpr GLenum GlUnsignedByte = 0x1401;
constexpr GLenum GlPackAlignment = 0x0D05;
constexpr GLenum GlFramebuffer = 0x8D40;
constexpr GLenum GlRenderbuffer = 0x8D41;
constexpr GLenum GlColorAttachment0 = 0x8CE0;
constexpr GLenum GlDepthStencilAttachment = 0x821A;
constexpr GLenum GlFramebufferComplete = 0x8CD5;
constexpr GLenum GlMaxRenderbufferSize = 0x84E8;

// eglGetError reports the latest EGL call of this thread and clears the code, so this must run
// before any other EGL call. A code of 0x3008 after the step "no OpenGL context" gives "no OpenGL
// context (EGL error 0x3008)".
std::string EglFailure(const std::string& Step) {
    char Code[16];
    std::snprintf(Code, sizeof Code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return Step + " (EGL error " + Code + ")";
}

std::string PixelCount(int Width, int Height) {
    return std::to_string(Width) + " x " + std::to_string(Height) + " pixels";
}

void* ResolveFromEgl(const char* Name) {
    return reinterpret_cast<void*>(eglGetProcAddress(Name));
}

// The calls of the context beyond the GL table: the framebuffer object the view is drawn
// into and the read-back.
struct TFramebufferCalls {
    void (*glGenFramebuffers)(GLsizei, GLuint*);
    void (*glDeleteFramebuffers)(GLsizei, const GLuint*);
    void (*glBindFramebuffer)(GLenum, GLuint);
    void (*glGenRenderbuffers)(GLsizei, GLuint*);
    void (*glDeleteRenderbuffers)(GLsizei, const GLuint*);
    void (*glBindRenderbuffer)(GLenum, GLuint);
    void (*glRenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void (*glFramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    GLenum (*glCheckFramebufferStatus)(GLenum);
    void (*glGetIntegerv)(GLenum, GLint*);
    void (*glPixelStorei)(GLenum, GLint);
    void (*glReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void (*glFinish)();

    // False when the context lacks any of them.
    bool Resolve() {
        // The chain stops at the first name not found, and the entries after it stay null. No
        // entry may therefore be called unless this returned true.
        return Take(glGenFramebuffers, "glGenFramebuffers") &&
               Take(glDeleteFramebuffers, "glDeleteFramebuffers") &&
               Take(glBindFramebuffer, "glBindFramebuffer") &&
               Take(glGenRenderbuffers, "glGenRenderbuffers") &&
               Take(glDeleteRenderbuffers, "glDeleteRenderbuffers") &&
               Take(glBindRenderbuffer, "glBindRenderbuffer") &&
               Take(glRenderbufferStorage, "glRenderbufferStorage") &&
               Take(glFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
               Take(glCheckFramebufferStatus, "glCheckFramebufferStatus") &&
               Take(glGetIntegerv, "glGetIntegerv") && Take(glPixelStorei, "glPixelStorei") &&
               Take(glReadPixels, "glReadPixels") && Take(glFinish, "glFinish");
    }

private:
    // Function is deduced from the member passed in, so the looked-up address is cast to exactly
    // the signature declared for that entry.
    template <typename Function>
    static bool Take(Function& Entry, const char* Name) {
        Entry = reinterpret_cast<Function>(ResolveFromEgl(Name));
        return Entry != nullptr;
    }
};

}  // namespace

// The handles start at their "none" values and are filled in as set-up proceeds, so the destructor
// can tell from them how far it came.
struct TEglFramebuffer::TEgl {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    TFramebufferCalls Calls{};
    // Not 0 only once MakeFramebuffer has run, hence only after Calls was resolved; the destructor
    // relies on this before it calls through Calls.
    GLuint Framebuffer = 0;
    GLuint Renderbuffers[2] = {0, 0};  // colour, depth and stencil

    ~TEgl() {
        if (Display == EGL_NO_DISPLAY) {
            return;
        }
        // The GL objects go first, since deleting them needs their context to be current.
        if (Framebuffer != 0) {
            Calls.glDeleteFramebuffers(1, &Framebuffer);
            Calls.glDeleteRenderbuffers(2, Renderbuffers);
        }
        // Released before it is destroyed: EGL puts off the destruction of a context that is still
        // current.
        eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (Context != EGL_NO_CONTEXT) {
            eglDestroyContext(Display, Context);
        }
        // The display is not terminated: that would unload Mesa's driver, whose memory the
        // leak check at exit would then find in an unknown module. A later view takes the
        // same display again.
    }

    // A context current on no surface at all. The surfaceless platform needs no X11,
    // Wayland or GPU device: Mesa draws with its software renderer into memory.
    void Open() {
        auto GetPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (GetPlatformDisplay == nullptr) {
            throw EOffscreenError(EglFailure("EGL has no platform displays"));
        }
        Display = GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (Display == EGL_NO_DISPLAY) {
            throw EOffscreenError(EglFailure("Mesa's surfaceless EGL platform is missing"));
        }
        EGLint Major = 0;
        EGLint Minor = 0;
        if (!eglInitialize(Display, &Major, &Minor)) {
            // Makes the destructor return at once, as a display that was not initialized has
            // nothing to release. The assignment is no EGL call, so EglFailure still reports
            // eglInitialize's error.
            Display = EGL_NO_DISPLAY;
            throw EOffscreenError(EglFailure("Mesa's surfaceless EGL platform cannot start"));
        }
        // No version asked for: Mesa then hands out its compatibility profile, where the
        // fixed-function calls live.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            throw EOffscreenError(EglFailure("EGL offers no desktop OpenGL"));
        }
        // No config is named because there is no EGL surface to match; the pixel formats are
        // settled by the renderbuffers in MakeFramebuffer.
        Context = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        if (Context == EGL_NO_CONTEXT) {
            throw EOffscreenError(EglFailure("no OpenGL context"));
        }
        if (!eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Context)) {
            throw EOffscreenError(EglFailure("the OpenGL context cannot be made current"));
        }
        // Looked up only once the context is current. The message carries no EGL code, since a
        // missing entry need not set one.
        if (!Calls.Resolve()) {
            throw EOffscreenError("OpenGL has no framebuffer objects");
        }
    }

    // The visualizer's framebuffer as its window draws it: RGBA 8-8-8-8 colour, 24 depth
    // bits and 8 stencil bits together, no multisampling.
    void MakeFramebuffer(int Width, int Height) {
        // The limit holds for each side, not for the area: with a largest size of 16384, a view of
        // 20000 x 100 is refused although it has fewer pixels than 16384 x 16384. Checked before
        // anything is generated.
        GLint Largest = 0;
        Calls.glGetIntegerv(GlMaxRenderbufferSize, &Largest);
        if (Width > Largest || Height > Largest) {
            throw EOffscreenError(PixelCount(Width, Height) +
                                  " is larger than the offscreen renderer's largest view, " +
                                  PixelCount(Largest, Largest));
        }
        Calls.glGenFramebuffers(1, &Framebuffer);
        Calls.glBindFramebuffer(GlFramebuffer, Framebuffer);
        Calls.glGenRenderbuffers(2, Renderbuffers);
        // The two arrays and Renderbuffers share one index: 0 is the colour buffer, 1 the combined
        // depth and stencil buffer.
        const GLenum Formats[2] = {GlRgba8, GlDepth24Stencil8};
        const GLenum Attachments[2] = {GlColorAttachment0, GlDepthStencilAttachment};
        for (int Index = 0; Index < 2; ++Index) {
            Calls.glBindRenderbuffer(GlRenderbuffer, Renderbuffers[Index]);
            Calls.glRenderbufferStorage(GlRenderbuffer, Formats[Index], Width, Height);
            Calls.glFramebufferRenderbuffer(GlFramebuffer, Attachments[Index], GlRenderbuffer,
                                            Renderbuffers[Index]);
        }
        // On success the framebuffer stays bound, so that drawing and the read-backs go to it
        // without another bind.
        if (Calls.glCheckFramebufferStatus(GlFramebuffer) != GlFramebufferComplete) {
            throw EOffscreenError("no framebuffer of " + PixelCount(Width, Height));
        }
    }
};

TEglFramebuffer::TEglFramebuffer(int Width, int Height)
    : Egl(new TEgl), FramebufferWidth(Width), FramebufferHeight(Height) {
    // The class's destructor does not run when its constructor throws, so Egl is deleted here,
    // which also undoes the steps already taken. The size is checked before EGL is touched: 0 x
    // 600 ends with "a view of 0 x 600 pixels has no pixels".
    try {
        if (Width < 1 || Height < 1) {
            throw EOffscreenError("a view of " + PixelCount(Width, Height) + " has no pixels");
        }
        Egl->Open();
        Egl->MakeFramebuffer(Width, Height);
    } catch (...) {
        delete Egl;
        throw;
    }
}

TEglFramebuffer::~TEglFramebuffer() {
    delete Egl;
}

// Pixels must have room for width x height x 4 bytes, red, green, blue, alpha; a 3 x 2 view takes
// 24. The bottom row comes first, as OpenGL counts rows upwards.
void TEglFramebuffer::ReadColour(std::uint8_t* Pixels) const {
    const TFramebufferCalls& Calls = Egl->Calls;
    Calls.glFinish();
    Calls.glPixelStorei(GlPackAlignment, 1);
    Calls.glReadPixels(0, 0, FramebufferWidth, FramebufferHeight, GlRgba, GlUnsignedByte, Pixels);
}

// Depths must have room for width x height floats, bottom row first. An alignment of 4 adds no
// padding, since a row of floats is a multiple of 4 bytes: 3 pixels take 12.
void TEglFramebuffer::ReadDepth(float* Depths) const {
    const TFramebufferCalls& Calls = Egl->Calls;
    Calls.glFinish();
    Calls.glPixelStorei(GlPackAlignment, 4);
    Calls.glReadPixels(0, 0, FramebufferWidth, FramebufferHeight, GlDepthComponent, GlFloat,
                       Depths);
}

void* TEglFramebuffer::Resolve(const char* Name) {
    return ResolveFromEgl(Name);
}

}  // namespace Offscreen
