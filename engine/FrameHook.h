// A way for the program to look in on a long frame pass: the pass calls FramePoint at
// the places where it may stop (before each ball's collision pass and between the
// steps of a collision pass), never while a ball is being drawn. Every so many points
// the hook set by SetFrameHook runs; it may end the pass by throwing EFrameAbandoned.
// An abandoned pass leaves the balls part-way through the frame: the caller puts back
// the state it saved (Snapshot.h).
#pragma once

#include <cstdint>
#include <stdexcept>

namespace BallEngine {

class EFrameAbandoned : public std::runtime_error {
public:
    EFrameAbandoned() : std::runtime_error("The frame was abandoned") {}
};

using TFrameHook = void (*)();

// Null (the default) for none.
void SetFrameHook(TFrameHook Hook);

namespace FrameHookDetail {
extern std::int32_t Countdown;
void CountdownElapsed();
}  // namespace FrameHookDetail

// Cheap enough for the inner loops: a decrement and a test, the hook every so often.
inline void FramePoint() {
    if (--FrameHookDetail::Countdown <= 0) {
        FrameHookDetail::CountdownElapsed();
    }
}

}  // namespace BallEngine
