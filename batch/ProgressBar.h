// A progress bar on a terminal: a bar, the percentage, frames per second and the time
// left, redrawn in place a few times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace Batch {

// The bar's line for Done of Total frames after Elapsed seconds.
std::string ProgressLine(std::int64_t Done, std::int64_t Total, double Elapsed);

class TProgressBar {
public:
    TProgressBar(std::ostream& Out, std::int64_t Total, bool Shown);
    // Redraws the bar when enough time has passed since the last drawing.
    void Update(std::int64_t Done);
    // Draws the bar at its end and leaves the line.
    void Finish(std::int64_t Done);

private:
    void Draw(std::int64_t Done);

    std::ostream& Out;
    std::int64_t Total;
    bool Shown;
    std::chrono::steady_clock::time_point Start;
    std::chrono::steady_clock::time_point LastDrawn;
};

}  // namespace Batch
