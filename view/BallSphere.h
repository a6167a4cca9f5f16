// How the visualizer draws a ball: a lit sphere through the GL table.
#pragma once

#include <cstdint>

#include "BallEngine.h"

// Draws the ball at its centre in its colour, as a wire sphere in wire mode and a solid
// one otherwise. The visualizer sets it as the engine's ball drawer.
void DrawBallSphere(const BallEngine::TBall& Ball);

// The same sphere from what it is drawn of: its centre, its colour, its radius and
// polygons, and whether it is a wire sphere.
struct TSphere {
    float X;
    float Y;
    float Red;
    float Green;
    float Blue;
    double Radius;
    std::int32_t Polygons;
    bool Wire;

    static TSphere Of(const BallEngine::TBall& Ball);
};
void DrawSphere(const TSphere& Sphere);
