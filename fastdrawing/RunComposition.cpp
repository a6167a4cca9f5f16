/*
 * Cuts a frame's balls into index ranges and merges the images drawn from them by depth. The merge
 * reads and writes one band of rows, so disjoint bands of a frame can be composed independently.
 */
#include "RunComposition.h"

#include <cstring>

namespace FastDrawing {

std::vector<TRun> CutIntoRuns(std::size_t Count, std::size_t Runs) {
    if (Runs > Count) {
        Runs = Count;
    }
    std::vector<TRun> Cut;
    Cut.reserve(Runs);
    for (std::size_t Index = 0; Index < Runs; ++Index) {
        // Both bounds use the same rounded-down quotient, so each run starts where the one before
        // ended: 10 balls in 3 runs give [0, 3), [3, 6) and [6, 10).
        Cut.push_back({Count * Index / Runs, Count * (Index + 1) / Runs});
    }
    return Cut;
}

void ComposeRows(const std::vector<TRunImage>& Images, int Width, int FirstRow, int EndRow,
                 std::uint8_t* Colour, float* Depth) {
    if (Images.empty() || EndRow <= FirstRow) {
        return;
    }
    const std::size_t First = static_cast<std::size_t>(FirstRow) * static_cast<std::size_t>(Width);
    const std::size_t End = static_cast<std::size_t>(EndRow) * static_cast<std::size_t>(Width);
    std::memcpy(Colour + 4 * First, Images[0].Colour + 4 * First, 4 * (End - First));
    std::memcpy(Depth + First, Images[0].Depth + First, sizeof(float) * (End - First));
    for (std::size_t Run = 1; Run < Images.size(); ++Run) {
        const TRunImage& Image = Images[Run];
        for (std::size_t Pixel = First; Pixel < End; ++Pixel) {
            if (Image.Depth[Pixel] < Depth[Pixel]) {
                Depth[Pixel] = Image.Depth[Pixel];
                std::memcpy(Colour + 4 * Pixel, Image.Colour + 4 * Pixel, 4);
            }
        }
    }
}

}  // namespace FastDrawing
