// The drawer the frame pass hands each ball to, as its caller set it.
#include "BallEngine.h"

namespace BallEngine {

namespace {
TBallDrawer BallDrawer = nullptr;
}  // namespace

void SetBallDrawer(TBallDrawer Drawer) {
    BallDrawer = Drawer;
}

TBallDrawer BallDrawerSet() {
    return BallDrawer;
}

void DrawBall(TBall* Ball) {
    if (BallDrawer != nullptr) {
        BallDrawer(*Ball);
    }
}

void DrawBalls() {
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        DrawBall(Ball);
    }
}

}  // namespace BallEngine
