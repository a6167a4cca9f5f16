/*
 * Moves video encoding onto one worker thread, fed by a short bounded queue. A frame is copied
 * under the lock, taken off by the worker, encoded with the lock released, and its buffer is then
 * kept for a later copy. Both sides wait on one condition variable, so wake-ups go to all waiters
 * and each rechecks its own condition. Finish joins the worker before it touches the encoder
 * itself.
 */
#include "QueuedEncoder.h"

#include <cstring>

namespace Recording {

namespace {

// Frames waiting at most: enough to even out the encoder's pace, little memory.
constexpr std::size_t QueueLength = 3;

}  // namespace

TQueuedEncoder::TQueuedEncoder(const std::string& Path, const TVideoFormat& Format)
    : Encoder(std::make_unique<TVideoEncoder>(Path, Format)), Worker([this] { Work(); }) {}

TQueuedEncoder::~TQueuedEncoder() {
    try {
        Finish();
    } catch (const TVideoError&) {
        // Nobody is left to hear of it; the file holds what was written.
    }
}

// Marks the failure as told, so that Finish does not throw it a second time.
void TQueuedEncoder::ThrowFailure() {
    FailureThrown = true;
    throw TVideoError(*Failure);
}

void TQueuedEncoder::WriteFrame(const TFrameImage& Frame) {
    std::unique_lock<std::mutex> Guard(Lock);
    // The frame being encoded has already left the queue, so up to four copies are held: three
    // waiting and one in work.
    Changed.wait(Guard, [this] { return Queue.size() < QueueLength || Failure; });
    if (Failure) {
        ThrowFailure();
    }
    if (Ending) {
        throw TVideoError("The video is already finished.");
    }
    TQueued Entry;
    if (!Spare.empty()) {
        Entry.Pixels = std::move(Spare.back());
        Spare.pop_back();
    }
    // Rows as they lie in memory; a little more, as the converter reads whole blocks.
    const std::size_t Bytes = static_cast<std::size_t>(Frame.BytesPerRow) * Frame.Height;
    Entry.Pixels.resize(Bytes + 64);
    std::memcpy(Entry.Pixels.data(), Frame.Pixels, Bytes);
    Entry.Image = Frame;
    // The copied image still points at the caller's pixels, so it is turned to the copy. Moving a
    // vector keeps its heap block, so this pointer holds while the entry moves through the queue.
    Entry.Image.Pixels = Entry.Pixels.data();
    Queue.push_back(std::move(Entry));
    Changed.notify_all();
}

void TQueuedEncoder::Work() {
    std::unique_lock<std::mutex> Guard(Lock);
    for (;;) {
        Changed.wait(Guard, [this] { return !Queue.empty() || Ending; });
        if (Queue.empty()) {
            break;  // ending, all written
        }
        TQueued Entry = std::move(Queue.front());
        Queue.pop_front();
        // Encoding runs unlocked so that WriteFrame can queue meanwhile.
        Guard.unlock();
        std::optional<std::string> Error;
        try {
            Encoder->WriteFrame(Entry.Image);
        } catch (const TVideoError& Failed) {
            Error = Failed.what();
        }
        Guard.lock();
        Spare.push_back(std::move(Entry.Pixels));
        if (Error) {
            Failure = Error;
            // Waiting frames are dropped, as the encoder refuses every frame after a failed one.
            Queue.clear();
            Changed.notify_all();
            break;
        }
        Changed.notify_all();
    }
}

void TQueuedEncoder::Finish() {
    {
        std::lock_guard<std::mutex> Guard(Lock);
        Ending = true;
        Changed.notify_all();
    }
    // A repeated call finds nothing to join. Once joined, the worker can no longer write Failure,
    // so it is read without the lock.
    if (Worker.joinable()) {
        Worker.join();
    }
    if (!Failure) {
        try {
            Encoder->Finish();
        } catch (const TVideoError& Failed) {
            Failure = Failed.what();
        }
    }
    if (Failure && !FailureThrown) {
        ThrowFailure();
    }
}

}  // namespace Recording
