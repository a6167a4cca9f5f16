// How the balls of a frame are cut into runs, one for each worker context, and how the
// runs' images are put together again: as one context drawing the runs one after the
// other with the depth test GL_LESS would have left its framebuffer. No Qt, no GL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FastDrawing {

// Balls [First, End) of the frame's list.
struct TRun {
    std::size_t First;
    std::size_t End;
};

// Count balls in Runs contiguous runs, in list order, of sizes that differ by one at most;
// fewer runs when there are fewer balls, none for no ball.
std::vector<TRun> CutIntoRuns(std::size_t Count, std::size_t Runs);

// One run drawn into a framebuffer of its own, bottom row first: 4 bytes of colour and
// one depth a pixel.
struct TRunImage {
    const std::uint8_t* Colour;
    const float* Depth;
};

// Rows [FirstRow, EndRow) of Images put together into Colour and Depth (images of the same
// layout): at each pixel the nearest depth of all runs, and the colour of the first run
// that has it. A later run's fragment of equal depth fails GL_LESS against the earlier
// one, so the earlier run keeps the pixel.
void ComposeRows(const std::vector<TRunImage>& Images, int Width, int FirstRow, int EndRow,
                 std::uint8_t* Colour, float* Depth);

}  // namespace FastDrawing
