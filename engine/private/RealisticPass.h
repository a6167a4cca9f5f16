// The realistic collision model: a frame flies every ball on its exact path under
// constant gravity for one step, bouncing off the walls at the moment it reaches them,
// then resolves the contacts: a touching pair that approaches exchanges momentum along
// the line of centres with the restitution, and its overlap is removed along that line
// in inverse proportion to the weights. A pair moving apart is left alone.
//
// Weights: an infinite weight is a fixed peg, which never moves and takes any impulse;
// a weight of 0 or below (or not a number) takes no part in contacts, the ball passing
// through the others while it still bounces off the walls. A ball whose place or speed
// is not a finite number stays where it is and touches nothing.
#pragma once

#include "BallEngine.h"

namespace BallEngine {

// One step of free flight and wall bounces for one ball.
void FlyBall(TBall& Ball);

// The contact of A (the newer ball) with B, which touch: when they approach, counted and
// their momentum exchanged; unless they move apart, their overlap removed.
void ResolveRealisticContact(TBall& A, TBall& B);

// The frame pass of the realistic model: every ball flies, newest first; then a few
// passes over the touching pairs in list order; then every ball is drawn.
void RealisticAdvanceAndDrawBalls();

// Whether a ball takes part in the realistic model's totals: a finite weight above 0.
bool CountsInTotals(const TBall& Ball);

}  // namespace BallEngine
