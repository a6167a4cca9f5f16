// Holding a ball with the mouse: the ball under a point of the plane of the box, the
// ball kept at the mouse's point with no speed while it is held, and the throw it gets
// from the mouse's motion when it is let go.
#pragma once

#include <cstdint>
#include <deque>

#include "BallEngine.h"
#include "Camera.h"

namespace Study {

// The ball whose disc in the plane covers the point, the one with the nearest centre
// where several do; null when none does.
BallEngine::TBall* BallAt(TPlanePoint Point);

// Whether the ball is still one of the list.
bool IsInList(const BallEngine::TBall* Ball);

class TBallDrag {
public:
    // Time stamps are the mouse events' own, in milliseconds.
    void Grab(BallEngine::TBall* Ball, TPlanePoint Point, std::uint64_t Time);
    void MoveTo(TPlanePoint Point, std::uint64_t Time);
    // Puts the held ball at the mouse's point with both speeds 0; lets go of a ball
    // that has left the list.
    void Hold();
    // Lets the ball go with the mouse's speed over the last 100 ms, in world units per
    // step of StepMs milliseconds and with the program's sign (a speed is subtracted
    // from the position).
    void Release(std::uint64_t Time, double StepMs);
    void Drop() { Ball = nullptr; }

    BallEngine::TBall* Held() const { return Ball; }

private:
    struct TSample {
        std::uint64_t Time;
        TPlanePoint Point;
    };
    void Record(TPlanePoint Point, std::uint64_t Time);
    TPlanePoint MouseSpeed(std::uint64_t Time) const;  // world units per millisecond

    BallEngine::TBall* Ball = nullptr;
    std::deque<TSample> Samples;  // oldest first
};

}  // namespace Study
