// What the pixel tests share: balls of their own colours, the views a frame is compared
// in, the lighting switch by its click zones, and the counts of differing and lit pixels.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace VisualizerTest {

// A ball as the pixel tests place it.
struct TBall {
    double X;
    double Y;
    double Radius;
    std::int32_t Polygons;
};

// Adds the balls at rest, each in a colour of its own.
void AddBalls(const std::vector<TBall>& List);

struct TView {
    const char* Name;
    bool Lit;
    bool Wire;
    double RotX;
    double RotY;
    double RotZ;
};

// Lit and flat, solid and wire, and three turns.
inline constexpr TView Views[] = {
    {"lit", true, false, 0, 0, 0},
    {"flat", false, false, 0, 0, 0},
    {"wire-lit", true, true, 0, 0, 0},
    {"wire-flat", false, true, 0, 0, 0},
    {"rotated-lit", true, false, 35, -20, 10},
    {"rotated-wire", true, true, -60, 45, 120},
    {"rotated-flat", false, false, 170, 80, -30},
};

// Clicks the lights-on or the lights-off zone.
void SetLighting(bool Lit);
int DifferentPixels(const QImage& A, const QImage& B);
int LitPixels(const QImage& Frame);

}  // namespace VisualizerTest
