// The collision model and its restitutions as chosen on the command line, applied to the
// engine's parameters; what is not chosen stays as it is.
#pragma once

#include <optional>
#include <string>

#include "BallEngine.h"

namespace BallEngine {

struct TPhysicsChoice {
    std::optional<TCollisionModel> Model;
    std::optional<double> Restitution;
    std::optional<double> WallRestitution;  // the same for the four walls
};

void ApplyPhysicsChoice(const TPhysicsChoice& Choice);

// "original" or "realistic", as the command line and the read-outs name the models.
std::string ModelName(TCollisionModel Model);
std::optional<TCollisionModel> ModelNamed(const std::string& Name);

}  // namespace BallEngine
