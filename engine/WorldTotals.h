// The totals that the physics is about, summed over every ball: kinetic and potential
// energy and momentum, in the program's units (world units, steps, weights). Read by the
// read-outs, the plots and the statistics file; the simulation never uses them.
#pragma once

#include <cstdint>

namespace BallEngine {

struct TWorldTotals {
    std::int32_t Balls = 0;
    double KineticEnergy = 0;    // sum of Weight * (SpeedX^2 + SpeedY^2) / 2
    double PotentialEnergy = 0;  // sum of Weight * Gravity * 0.001 * (height above the floor)
    double MomentumX = 0;        // sum of Weight * SpeedX
    double MomentumY = 0;        // sum of Weight * SpeedY
};

// Height of a ball above the floor: from the floor (y = -5) to the ball's lowest point.
double HeightAboveFloor(double Y, double Radius);

// Sums the totals over the list, newest ball first.
TWorldTotals MeasureWorld();

// Contacts counted between two readings of CollisionCount, which wraps around.
std::uint32_t ContactsBetween(std::int32_t Before, std::int32_t After);

}  // namespace BallEngine
