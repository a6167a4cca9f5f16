// Generated worlds shared by the tests and the benchmarks: balls made from fixed seeds,
// so that the same call always gives the same balls. No Qt.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "BallEngine.h"

namespace Worlds {

// The arguments of one AddBall.
struct TNewBall {
    std::int32_t Polygons = 0;
    double Radius = 0;
    double Weight = 0;
    double ColorR = 0;
    double ColorG = 0;
    double ColorB = 0;
    double X = 0;
    double Y = 0;
    double SpeedX = 0;
    double SpeedY = 0;
};
using TBalls = std::vector<TNewBall>;

// A uniform draw from [0, 1) with every bit of a double's significand random.
double Unit(std::mt19937_64& Engine);

// Count balls of 20 polygons and radii from MinRadius to MaxRadius at random places in
// the box, with random weights, colours and speeds of up to 0.05 a step: the sparse
// worlds (small radii) and the dense one (radius 0.5). The seed follows the count.
TBalls RandomBalls(int Count, double MinRadius, double MaxRadius);

// The frames a new pile is run before it is measured: enough for every ball to fall to
// the bottom and settle into the churning heap.
constexpr int PileSettlingFrames = 500;

// What a user makes by creating many balls with the control window's defaults: radius
// 0.1, weight 1, no speed, random places in the box; under the initial parameters they
// fall and pile up at the bottom. A larger radius fills the box with fewer balls.
TBalls PileBalls(int Count, double Radius = 0.1, std::uint64_t Seed = 1000);

// Count balls of one radius and polygon count spread over the box (up to 4.9 from its
// centre), with random weights, colours and speeds of up to MaxSpeed a step (seed 2026).
TBalls SpreadBalls(int Count, std::int32_t Polygons, double Radius, double MaxSpeed);

// Adds the balls to the engine's list in their order, so that the last is the newest.
void AddBalls(const TBalls& Balls);

// The list emptied and the parameters as at start, then the balls added.
void StartWith(const TBalls& Balls);

}  // namespace Worlds
