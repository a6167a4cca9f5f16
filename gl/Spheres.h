// Wire and solid spheres drawn through one shared GLU quadric.
#pragma once

#include <cstdint>

struct GLUquadric;

namespace Spheres {

// Created by the first sphere drawn and kept for the rest of the run.
extern GLUquadric* SphereQuadric;

// Both draw a sphere centred at the origin of the current model-view matrix.
void WireSphere(double Radius, std::int32_t Slices, std::int32_t Stacks);
void SolidSphere(double Radius, std::int32_t Slices, std::int32_t Stacks);

}  // namespace Spheres
