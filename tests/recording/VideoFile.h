// Reads a video file back with FFmpeg's libraries, as a player would: its stream's codec,
// size and frame rate, and every picture it decodes as RGB bytes, the top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace RecordingTest {

struct TRgb {
    int R = 0;
    int G = 0;
    int B = 0;
};

struct TDecodedVideo {
    std::string Error;  // empty when the file was read to its end
    std::string Codec;  // FFmpeg's short name: "h264", "vp9"
    int Width = 0;
    int Height = 0;
    int RateNumerator = 0;
    int RateDenominator = 0;
    std::vector<std::vector<std::uint8_t>> Pictures;  // Width * Height * 3 bytes each

    TRgb At(std::size_t Picture, int X, int Y) const;
};

TDecodedVideo ReadVideo(const std::string& Path);

// Whether two colours differ by at most Tolerance in each component (the codecs' loss).
bool Near(TRgb A, TRgb B, int Tolerance = 24);

}  // namespace RecordingTest
