// The collision pass and the frame pass written as the plain loops: every pair tested
// at every pass, a pass before each ball's step. The indexed passes must give the same
// bits; these serve as their reference.
#pragma once

namespace BallEngine {

// Tests every pair of balls in list order, the newer ball first, resolving each pair in
// contact at the moment it is visited.
void LiteralResolveCollisions();

// For each ball, newest first: the full pair pass (with two or more balls), the step,
// the drawing.
void LiteralAdvanceAndDrawBalls();

}  // namespace BallEngine
