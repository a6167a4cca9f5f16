/*
 * Finds the point of the plane z = 0 under a pixel by un-projecting the pixel at both ends of the
 * depth range and cutting the line between them with the plane. ReadCamera copies the GL state
 * into a TCamera, and PointOnBoxPlane works from that copy.
 */
#include "Camera.h"

#include <cmath>

#include "GlBinding.h"

namespace Study {

namespace {

struct TPoint3 {
    double X, Y, Z;
};

std::optional<TPoint3> UnProject(const TCamera& Camera, double WindowX, double WindowY,
                                 double Depth) {
    TPoint3 Point{};
    if (GlBinding::Gl.gluUnProject(WindowX, WindowY, Depth, Camera.ModelView, Camera.Projection,
                                   Camera.Viewport, &Point.X, &Point.Y, &Point.Z) == 0) {
        return std::nullopt;
    }
    return Point;
}

}  // namespace

TCamera ReadCamera() {
    using namespace GlBinding;
    TCamera Camera;
    Gl.glGetDoublev(GL_MODELVIEW_MATRIX, Camera.ModelView);
    Gl.glGetDoublev(GL_PROJECTION_MATRIX, Camera.Projection);
    Gl.glGetIntegerv(GL_VIEWPORT, Camera.Viewport);
    return Camera;
}

std::optional<TPlanePoint> PointOnBoxPlane(const TCamera& Camera, double PixelX, double PixelY) {
    // GL counts window rows from the bottom.
    const double WindowX = PixelX + 0.5;
    // With a viewport 600 high that starts at 0, pixel row 0 becomes 599.5 and row 599 becomes
    // 0.5.
    const double WindowY = Camera.Viewport[1] + Camera.Viewport[3] - PixelY - 0.5;
    const auto Near = UnProject(Camera, WindowX, WindowY, 0.0);
    const auto Far = UnProject(Camera, WindowX, WindowY, 1.0);
    if (!Near || !Far) {
        return std::nullopt;
    }
    const double Run = Far->Z - Near->Z;
    // Written as a negation so that a NaN run is turned away too.
    if (!(std::abs(Run) > 1e-12)) {
        return std::nullopt;
    }
    // For Near.Z = 5 and Far.Z = -15, Run is -20 and Along 0.25, a quarter of the way from near to
    // far.
    const double Along = -Near->Z / Run;
    const TPlanePoint Point{Near->X + Along * (Far->X - Near->X),
                            Near->Y + Along * (Far->Y - Near->Y)};
    if (!std::isfinite(Point.X) || !std::isfinite(Point.Y)) {
        return std::nullopt;
    }
    return Point;
}

}  // namespace Study
