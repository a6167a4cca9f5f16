// The frame's camera as GL holds it, and the point of the plane of the box (z = 0) that
// a pixel of the window shows through it.
#pragma once

#include <optional>

namespace Study {

struct TCamera {
    double ModelView[16] = {};
    double Projection[16] = {};
    int Viewport[4] = {};
};

struct TPlanePoint {
    double X = 0;
    double Y = 0;
};

// Reads the model-view and projection matrices and the viewport of the current
// context; to be called with the frame's own camera loaded.
TCamera ReadCamera();

// The point of the plane z = 0 under the pixel at (PixelX, PixelY), counted in device
// pixels from the top-left corner of the client area: the ray through the pixel's
// centre meets the plane there. Nothing when the camera cannot be inverted or the ray
// runs along the plane.
std::optional<TPlanePoint> PointOnBoxPlane(const TCamera& Camera, double PixelX, double PixelY);

}  // namespace Study
