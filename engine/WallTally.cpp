/*
 * Holds one running sum per wall and zeroes them together.
 */
#include "WallTally.h"

namespace BallEngine {

double WallImpulse[WallTotal] = {};

void ClearWallImpulse() {
    for (double& Impulse : WallImpulse) {
        Impulse = 0;
    }
}

}  // namespace BallEngine
