// The contact rule that every collision pass applies to a pair of balls: the indexed
// passes and the plain loops.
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
