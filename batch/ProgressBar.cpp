/*
 * Draws a text progress bar in place on one terminal line. ProgressLine makes the text from its
 * arguments alone; TProgressBar adds the clock, spaces out the redraws and stays silent when not
 * shown. Update may be called for each frame, and Finish comes last because it ends the line.
 */
#include "ProgressBar.h"

#include <cmath>

namespace Batch {

namespace {

constexpr int BarWidth = 30;
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

}  // namespace

// For 15 of 60 frames after 3 s the share is 0.25: 7 of the 30 cells are filled (7.5 cut down),
// then come 25%, 5 frames/s and 45 / 5 = 9 s left. A Total of 0 counts as complete.
std::string ProgressLine(std::int64_t Done, std::int64_t Total, double Elapsed) {
    const double Share = Total > 0 ? static_cast<double>(Done) / static_cast<double>(Total) : 1.0;
    const int Filled = static_cast<int>(Share * BarWidth);
    std::string Line = "[";
    Line.append(static_cast<std::size_t>(Filled), '#');
    Line.append(static_cast<std::size_t>(BarWidth - Filled), '.');
    Line += "] ";
    Line += std::to_string(static_cast<int>(Share * 100));
    Line += '%';
    // No rate exists yet; returning here also keeps both divisions below from a zero divisor.
    if (Done == 0 || Elapsed <= 0) {
        return Line;
    }
    const double FramesPerSecond = static_cast<double>(Done) / Elapsed;
    const double Left = static_cast<double>(Total - Done) / FramesPerSecond;
    Line += "  " + std::to_string(std::llround(FramesPerSecond)) + " frames/s  " +
            std::to_string(std::llround(std::ceil(Left))) + " s left";
    return Line;
}

TProgressBar::TProgressBar(std::ostream& Out, std::int64_t Total, bool Shown)
    : Out(Out),
      Total(Total),
      Shown(Shown),
      Start(std::chrono::steady_clock::now()),
      LastDrawn(Start) {
    if (Shown) {
        Draw(0);
    }
}

void TProgressBar::Update(std::int64_t Done) {
    if (!Shown) {
        return;
    }
    const auto Now = std::chrono::steady_clock::now();
    if (Now - LastDrawn >= RedrawInterval) {
        LastDrawn = Now;
        Draw(Done);
    }
}

void TProgressBar::Finish(std::int64_t Done) {
    if (!Shown) {
        return;
    }
    Draw(Done);
    Out << '\n' << std::flush;
}

// "\r" goes back to the start of the line; "\x1b[K" clears what a longer line left.
void TProgressBar::Draw(std::int64_t Done) {
    const double Elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    Out << '\r' << ProgressLine(Done, Total, Elapsed) << "\x1b[K" << std::flush;
}

}  // namespace Batch
