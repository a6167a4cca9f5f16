// The video of a batch run: frames of the offscreen view handed to the video encoder, into
// a file that takes its name only when the run ends well.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VideoEncoder.h"

namespace Batch {

// The delay between two frames the world was meant to run at: the frame timer's at start.
constexpr std::int64_t DefaultDelayMs = 25;

// Frames a second of a video of every Every-th frame at DelayMs milliseconds a frame:
// 1000 / (DelayMs * Every).
Recording::TFrameRate WorldFrameRate(std::int64_t DelayMs, std::int64_t Every);

class TVideoOutput {
public:
    // Creates the video beside Path under a hidden name with Path's extension. Throws
    // std::runtime_error naming the file.
    TVideoOutput(const std::string& Path, int Width, int Height, Recording::TFrameRate Rate);
    // Without Commit the hidden file is removed and Path stays as it was.
    ~TVideoOutput();
    TVideoOutput(const TVideoOutput&) = delete;
    TVideoOutput& operator=(const TVideoOutput&) = delete;

    // The next frame: RGBA rows as GL reads them, the bottom row first.
    void WriteFrame(const std::uint8_t* Rows);
    // Ends the file: what can fail on a full disk fails here. Throws std::runtime_error.
    void Finish();
    // Gives the finished file Path's name.
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& Reason) const;

    std::string Path;
    std::string Final;      // where Path's symbolic links lead
    std::string Temporary;  // the hidden file beside it
    int Width;
    int Height;
    bool Committed = false;
    std::unique_ptr<Recording::TVideoEncoder> Encoder;
};

}  // namespace Batch
