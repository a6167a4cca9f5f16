/*
 * Moves the engine's global parameters into a value and back, and compares two such values.
 * Current, Apply and SameAs each go through the same nine fields by hand, so a field added to the
 * struct needs a line in all three.
 */
#include "WorldParameters.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace BallEngine {

namespace {
// Unlike ==, a NaN matches a NaN of the same bits, while 0.0 and -0.0 differ.
bool SameBits(double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}
}  // namespace

TWorldParameters TWorldParameters::Current() {
    TWorldParameters Parameters;
    Parameters.Gravity = BallEngine::Gravity;
    Parameters.Losses = BallEngine::Losses;
    Parameters.OffsetX = BallEngine::OffsetX;
    Parameters.OffsetY = BallEngine::OffsetY;
    Parameters.Offset = BallEngine::Offset;
    Parameters.ExtendedPhysics = BallEngine::ExtendedPhysics;
    Parameters.CollisionModel = BallEngine::CollisionModel;
    Parameters.Restitution = BallEngine::Restitution;
    std::copy(std::begin(BallEngine::WallRestitution), std::end(BallEngine::WallRestitution),
              Parameters.WallRestitution);
    return Parameters;
}

void TWorldParameters::Apply() const {
    SetGravity(Gravity);
    SetLosses(Losses);
    SetOffsetX(OffsetX);
    SetOffsetY(OffsetY);
    SetOffset(Offset);
    // A plain name here is the member, which hides the global of that name; the prefix reaches the
    // global.
    BallEngine::ExtendedPhysics = ExtendedPhysics;
    BallEngine::CollisionModel = CollisionModel;
    BallEngine::Restitution = Restitution;
    std::copy(std::begin(WallRestitution), std::end(WallRestitution), BallEngine::WallRestitution);
}

// Stops at the first difference. Both wall arrays hold WallTotal values, so the second needs no
// end.
bool TWorldParameters::SameAs(const TWorldParameters& Other) const {
    return SameBits(Gravity, Other.Gravity) && SameBits(Losses, Other.Losses) &&
           SameBits(OffsetX, Other.OffsetX) && SameBits(OffsetY, Other.OffsetY) &&
           SameBits(Offset, Other.Offset) && ExtendedPhysics == Other.ExtendedPhysics &&
           CollisionModel == Other.CollisionModel && SameBits(Restitution, Other.Restitution) &&
           std::equal(std::begin(WallRestitution), std::end(WallRestitution),
                      std::begin(Other.WallRestitution), SameBits);
}

}  // namespace BallEngine
