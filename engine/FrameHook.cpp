#include "FrameHook.h"

namespace BallEngine {

namespace {
// Points between two runs of the hook: at most a few rows of one collision pass.
constexpr std::int32_t PointsPerHook = 32;
TFrameHook Hook = nullptr;
}  // namespace

namespace FrameHookDetail {
std::int32_t Countdown = PointsPerHook;

void CountdownElapsed() {
    Countdown = PointsPerHook;
    if (Hook != nullptr) {
        Hook();
    }
}
}  // namespace FrameHookDetail

void SetFrameHook(TFrameHook NewHook) {
    Hook = NewHook;
    FrameHookDetail::Countdown = PointsPerHook;
}

}  // namespace BallEngine
