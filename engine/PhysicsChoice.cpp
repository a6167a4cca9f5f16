// The chosen model and restitutions put into the engine's parameters.
#include "PhysicsChoice.h"

namespace BallEngine {

void ApplyPhysicsChoice(const TPhysicsChoice& Choice) {
    if (Choice.Model) {
        CollisionModel = *Choice.Model;
    }
    if (Choice.Restitution) {
        Restitution = *Choice.Restitution;
    }
    if (Choice.WallRestitution) {
        // The loop variable must be a reference, or the engine's own array would stay unchanged.
        for (double& Wall : WallRestitution) {
            Wall = *Choice.WallRestitution;
        }
    }
}

std::string ModelName(TCollisionModel Model) {
    // Any value other than Realistic reads as "original".
    return Model == TCollisionModel::Realistic ? "realistic" : "original";
}

// Searches through ModelName, so both directions share one spelling. The match is exact:
// "Realistic" with a capital yields nullopt.
std::optional<TCollisionModel> ModelNamed(const std::string& Name) {
    for (const TCollisionModel Model : {TCollisionModel::Original, TCollisionModel::Realistic}) {
        if (Name == ModelName(Model)) {
            return Model;
        }
    }
    return std::nullopt;
}

}  // namespace BallEngine
