// The view drawn with no display at all: Mesa's EGL on its surfaceless platform, a
// context current on no surface, a framebuffer object of the view's size, and the GL table
// bound to that context while the view lives. Each frame is drawn by the same calls as the
// visualizer's and read back. No Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "EglFramebuffer.h"
#include "GlBinding.h"
#include "ViewDrawing.h"

namespace Offscreen {

class TOffscreenView {
public:
    // A context with the visualizer's render state (lighting on) and a framebuffer of
    // Width x Height pixels. Throws EOffscreenError.
    TOffscreenView(int Width, int Height);
    ~TOffscreenView();
    TOffscreenView(const TOffscreenView&) = delete;
    TOffscreenView& operator=(const TOffscreenView&) = delete;

    int Width() const { return ViewWidth; }
    int Height() const { return ViewHeight; }

    void SetLighting(bool On);

    // Draws one frame of the view, BallPass drawing the balls, and reads its pixels.
    void Draw(const View::TViewAngles& Angles, const std::function<void()>& BallPass);

    // The last frame drawn: RGBA bytes, 4 a pixel, the top row first.
    const std::vector<std::uint8_t>& Pixels() const { return FramePixels; }
    // The same as GL reads them, the bottom row first.
    const std::vector<std::uint8_t>& GlRows() const { return Rows; }

private:
    void BindTable();
    void ReadPixels();

    GlBinding::TGlApi Saved;  // the table as it was before the view
    std::unique_ptr<TEglFramebuffer> Framebuffer;
    int ViewWidth;
    int ViewHeight;
    std::vector<std::uint8_t> FramePixels;
    std::vector<std::uint8_t> Rows;  // as GL reads them, the bottom row first
};

}  // namespace Offscreen
