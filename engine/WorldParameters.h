// The world apart from its balls, its contact counter and the walls' tally: the
// parameters, ExtendedPhysics and the collision model with its restitutions. The scene
// file keeps them, the history copies them, an open sets them.
#pragma once

#include "BallEngine.h"

namespace BallEngine {

struct TWorldParameters {
    double Gravity = 0;
    double Losses = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    double Offset = 0;
    bool ExtendedPhysics = false;
    TCollisionModel CollisionModel = TCollisionModel::Original;
    double Restitution = 0;
    double WallRestitution[WallTotal] = {};

    // The world's parameters now.
    static TWorldParameters Current();
    // Makes them the world's.
    void Apply() const;
    // The same bits in every value.
    bool SameAs(const TWorldParameters& Other) const;
};

}  // namespace BallEngine
