// The pieces of the collision pass, shared by the pass and its faster frame-pass form.
#pragma once

#include "BallEngine.h"

namespace BallEngine {

// The exact contact test: the distance of the centres, a square root, against the sum
// of the radii; touching counts.
bool InContact(const TBall& A, const TBall& B);

// Counts one contact of A (the newer ball) with B, exchanges or reverses their speeds
// and nudges them apart on both axes.
void ResolveContact(TBall& A, TBall& B);

}  // namespace BallEngine
