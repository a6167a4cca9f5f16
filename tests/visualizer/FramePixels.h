// What the pixel tests share: the views a frame is compared in, the lighting switch by
// its click zones, and the counts of differing and lit pixels.
#pragma once

#include <QImage>

namespace VisualizerTest {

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
