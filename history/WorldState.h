// A copy of the whole world: every ball in list order with every field, the parameters,
// ExtendedPhysics, CollisionCount, the collision model with its restitutions, and the
// walls' tally of impulses. View settings (rotation, wire frames, lighting,
// the frame timer) are not part of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "WorldParameters.h"

namespace History {

class TWorldState {
public:
    // The world as it is now.
    static TWorldState Capture();
    // Makes the world this copy. A list of as many balls keeps its balls and takes the
    // copy's values; any other list is made anew.
    void Apply() const;
    // The memory the copy holds.
    std::size_t Bytes() const;
    std::int32_t BallCount() const { return static_cast<std::int32_t>(Balls.size()); }
    // The same bits in every value (the balls' Next aside).
    bool operator==(const TWorldState& Other) const;

private:
    std::vector<BallEngine::TBall> Balls;  // newest first; Next is not kept
    BallEngine::TWorldParameters Parameters;
    std::int32_t CollisionCount = 0;
    double WallImpulse[BallEngine::WallTotal] = {};
};

}  // namespace History
