// What the frame-pass benchmarks' scenes share: the world's initial parameters and
// uniform random draws.
#pragma once

#include <random>

#include "BallEngine.h"

namespace BenchScenes {

// A uniform draw from [0, 1) with every bit of a double's significand random.
inline double Unit(std::mt19937_64& Engine) {
    return static_cast<double>(Engine() >> 11) * 0x1.0p-53;
}

// An empty list and the parameters, flags and contact count the program starts with.
inline void StartAfresh() {
    using namespace BallEngine;
    ClearBalls();
    Gravity = 9.81;
    Losses = 1;
    OffsetX = 0.05;
    OffsetY = 0.05;
    ExtendedPhysics = true;
    CollisionCount = 0;
}

}  // namespace BenchScenes
