// The momentum each wall has taken at the bounces off it, summed since the tally was last
// cleared, in the program's units (weight times world units per step). The motion steps
// of both models add to it; nothing in the simulation reads it, so that a gauge may.
#pragma once

#include <cmath>

#include "BallEngine.h"

namespace BallEngine {

extern double WallImpulse[WallTotal];

void ClearWallImpulse();

// A bounce off Which that turned a ball's speed across it from Before to After.
inline void TallyBounce(TWall Which, double Weight, double Before, double After) {
    WallImpulse[Which] += Weight * std::fabs(Before - After);
}

}  // namespace BallEngine
