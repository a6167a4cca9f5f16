// How the visualizer draws a ball: a lit sphere through the GL table.
#pragma once

#include "BallEngine.h"

// Draws the ball at its centre in its colour, as a wire sphere in wire mode and a solid
// one otherwise. The visualizer sets it as the engine's ball drawer.
void DrawBallSphere(const BallEngine::TBall& Ball);
