// What the batch draws of the view: the last frame as a PNG image, drawn offscreen by the
// same GL calls as the visualizer's frame, at a square size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "OffscreenView.h"
#include "WholeFile.h"

namespace Batch {

// The settings of the view the batch draws; the visualizer's at start unless changed.
struct TViewOptions {
    std::optional<std::string> Image;  // a PNG of the last frame
    int Size = 600;                    // the square view's side in pixels
    bool Wire = false;                 // wire spheres, as the control window's check box
    bool Lighting = true;              // as the visualizer's lighting zones leave it

    bool Draws() const { return Image.has_value(); }
};

// Where the default of --size comes from: the visualizer's client area at start.
constexpr int DefaultViewSize = 600;

// The offscreen view of a run that asks for pictures, made before the first frame so that
// a missing renderer is reported before any work.
class TViewOutput {
public:
    // Throws Offscreen::EOffscreenError.
    explicit TViewOutput(const TViewOptions& Options);
    ~TViewOutput();

    // Whether the frame pass of Frame (from 1) of Frames is drawn.
    bool DrawsFrame(std::int64_t Frame, std::int64_t Frames) const;
    // Runs Pass, the frame pass, with every ball drawn into the view.
    template <typename Pass>
    void DrawFramePass(Pass&& FramePass);
    // Draws the balls where they are, as a paused visualizer shows them (a run of no frames).
    void DrawStill();

    // Encodes the last frame drawn as PNG into a file that takes its name at Commit.
    // Throws std::runtime_error naming the file.
    void PrepareImage();
    void Commit();

private:
    void Draw(const std::function<void()>& BallPass);

    TViewOptions Options;
    Offscreen::TOffscreenView View;
    std::unique_ptr<BallEngine::TWholeFile> ImageFile;
};

template <typename Pass>
void TViewOutput::DrawFramePass(Pass&& FramePass) {
    Draw([&FramePass] { FramePass(); });
}

}  // namespace Batch
