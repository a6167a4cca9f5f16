// The values a frame pass changes, saved before the pass so that an abandoned pass can
// be undone: every ball's fields, CollisionCount, CurrentBall and the walls' tally of
// impulses. A pass never adds, removes or reorders balls, so the values go back into the
// same balls in list order.
#pragma once

#include <cstdint>
#include <vector>

#include "BallEngine.h"

namespace BallEngine {

class TWorldSnapshot {
public:
    void Take();
    // Puts the saved values back. The list must hold the same balls as when they were
    // taken; a list that differs is left as it is and false is returned.
    bool Restore() const;

private:
    std::vector<TBall> Balls;  // copies; their Next is not used
    std::vector<TBall*> Nodes;
    std::int32_t Count = 0;
    TBall* Current = nullptr;
    double Impulse[WallTotal] = {};
};

}  // namespace BallEngine
