// A GL context of Mesa's EGL on its surfaceless platform, current on no surface on the
// thread that made it, drawing into a framebuffer object of a given size as the
// visualizer's framebuffer is: RGBA 8-8-8-8 colour, 24 depth bits and 8 stencil bits, no
// multisampling. Needs no X11, Wayland or GPU device: Mesa draws with its software
// renderer into memory. No Qt.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace Offscreen {

// The offscreen context could not be made, or is too small for the size asked for; the
// message says why.
class EOffscreenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEglFramebuffer {
public:
    // Made current on the calling thread, which alone may use it and must delete it.
    // Throws EOffscreenError.
    TEglFramebuffer(int Width, int Height);
    ~TEglFramebuffer();
    TEglFramebuffer(const TEglFramebuffer&) = delete;
    TEglFramebuffer& operator=(const TEglFramebuffer&) = delete;

    int Width() const { return FramebufferWidth; }
    int Height() const { return FramebufferHeight; }

    // Waits for the drawing, then reads every pixel, the bottom row first: 4 bytes of
    // RGBA a pixel, or one depth a pixel as the float GL gives for it (which GL takes
    // back unchanged).
    void ReadColour(std::uint8_t* Pixels) const;
    void ReadDepth(float* Depths) const;

    // An entry point of this context's GL, null when it has none.
    static void* Resolve(const char* Name);

private:
    struct TEgl;
    TEgl* Egl;
    int FramebufferWidth;
    int FramebufferHeight;
};

}  // namespace Offscreen
