// What the batch draws of the view: the last frame as a PNG image and every frame (or every
// K-th) as a video, drawn offscreen by the same GL calls as the visualizer's frame, at a
// square size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "OffscreenView.h"
#include "VideoOutput.h"
#include "WholeFile.h"

namespace Batch {

// The settings of the view the batch draws; the visualizer's at start unless changed.
struct TViewOptions {
    std::optional<std::string> Image;  // a PNG of the last frame
    std::optional<std::string> Video;  // an MP4 or WebM of the frames
    std::int64_t Every = 1;            // the video takes frames Every, 2 Every, ...
    int Size = 600;                    // the square view's side in pixels
    bool Wire = false;                 // wire spheres, as the control window's check box
    bool Lighting = true;              // as the visualizer's lighting zones leave it

    bool Draws() const { return Image || Video; }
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

    // Runs FramePass, the pass of Frame (from 1) of Frames, with every ball drawn into the
    // view when the image or the video takes that frame; the video gets it.
    void RunFrame(std::int64_t Frame, std::int64_t Frames, const std::function<void()>& FramePass);
    // Draws the balls where they are, as a paused visualizer shows them (a run of no frames).
    void DrawStill();

    // Ends the video and encodes the last frame drawn as PNG, into files that take their
    // names at Commit. Throws std::runtime_error naming the file.
    void Finish();
    void Commit();

private:
    bool VideoTakes(std::int64_t Frame) const;
    void Draw(const std::function<void()>& BallPass);

    TViewOptions Options;
    Offscreen::TOffscreenView View;
    std::unique_ptr<TVideoOutput> Video;
    std::unique_ptr<BallEngine::TWholeFile> ImageFile;
};

}  // namespace Batch
