// The batch mode: a scene run for a number of frames with no display, the same
// frame passes as the visualizer's ticks, with the ball file, a statistics file and the
// pictures of the view drawn offscreen.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "PhysicsChoice.h"
#include "ViewOutput.h"

namespace Batch {

struct TBatchOptions {
    std::int64_t Frames = 0;
    std::optional<std::string> Load;   // a ball file read before the first frame
    std::optional<std::string> Save;   // the scene written after the last frame
    std::optional<std::string> Stats;  // a CSV row per frame
    std::optional<double> Gravity;
    std::optional<double> Losses;
    std::optional<double> OffsetX;
    std::optional<double> OffsetY;
    bool Simple = false;              // simple reversal instead of the mass-weighted response
    std::string Program = "ballbox";  // names the program in the line of a failed load
    BallEngine::TPhysicsChoice Physics;
    TViewOptions View;  // the pictures of the view, drawn offscreen
};

// The parameters, flags, counter and (empty) list that the windows start with.
void SetInitialParameters();

// One frame of the visualizer with no user action and no GL: the frame pass alone, with
// no ball drawer set, so that nothing is drawn.
void RunFramePass();

// Runs the batch and returns the exit status: 0, or 1 when the load, the save or the
// statistics file failed (the message, as the error box shows it, goes to Errors; for
// the load after the program and the file: "ballbox: scene.txt: File not found."). The
// final line goes to Output; a progress bar to Errors when Progress is true.
int RunBatch(const TBatchOptions& Options, std::ostream& Output, std::ostream& Errors,
             bool Progress);

}  // namespace Batch
