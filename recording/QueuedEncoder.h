// A video encoder that works beside its caller: WriteFrame copies the frame into a short
// queue and returns, and a thread of its own encodes and writes the frames in order. The
// caller draws the next frame meanwhile. When the queue is full WriteFrame waits, so
// every frame is kept and the memory stays bounded. No Qt.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VideoEncoder.h"

namespace Recording {

class TQueuedEncoder {
public:
    // Opens the file as TVideoEncoder does, and throws as it does.
    TQueuedEncoder(const std::string& Path, const TVideoFormat& Format);
    // Finishes the file; a failure there is not reported.
    ~TQueuedEncoder();
    TQueuedEncoder(const TQueuedEncoder&) = delete;
    TQueuedEncoder& operator=(const TQueuedEncoder&) = delete;

    // Queues a copy of the frame. Throws TVideoError when an earlier frame failed (the
    // file is then finished with what was written); every call after it throws as well.
    void WriteFrame(const TFrameImage& Frame);
    // Writes what is queued, finishes the file and throws the failure not yet thrown.
    void Finish();

private:
    struct TQueued {
        std::vector<std::uint8_t> Pixels;
        TFrameImage Image;
    };
    void Work();
    void ThrowFailure();

    std::unique_ptr<TVideoEncoder> Encoder;
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<TQueued> Queue;
    std::vector<std::vector<std::uint8_t>> Spare;  // buffers of written frames, for reuse
    bool Ending = false;
    std::optional<std::string> Failure;
    bool FailureThrown = false;
    std::thread Worker;
};

}  // namespace Recording
