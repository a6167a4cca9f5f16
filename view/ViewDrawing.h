// The view of one frame as GL draws it: the fixed render state, the lighting switch, the
// frame's camera, the balls through a pass the caller runs, and the cross and box outline.
// The visualizer and the offscreen renderer both draw through it, so the same world at
// the same size gives the same pixels in both. No Qt.
#pragma once

#include <functional>

#include "GlBinding.h"

namespace View {

// The rotation of the scene in degrees, about x, then y, then z.
struct TViewAngles {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// The render state that holds for the whole life of a context: black clear colour, depth
// test, face culling, lighting with light 0 and colour tracking. Each of these three
// goes through the one table, or through Calls for a context of its own.
void SetupRenderState(const GlBinding::TGlApi& Calls = GlBinding::Gl);

// Lighting, light 0 and colour tracking on or off; the GL state itself is the switch.
void SetLighting(bool On, const GlBinding::TGlApi& Calls = GlBinding::Gl);

// The viewport, the perspective and the rotations of a frame of Width x Height pixels.
void LoadFrameCamera(int Width, int Height, const TViewAngles& Angles,
                     const GlBinding::TGlApi& Calls = GlBinding::Gl);

// A white cross at the origin and the outline of the box, closed by its first corner.
void DrawCrossAndBox();

// One frame of the view: cleared, the camera loaded, the balls drawn by BallPass (the
// engine's frame pass or a redraw), then the cross and the box.
void DrawView(int Width, int Height, const TViewAngles& Angles,
              const std::function<void()>& BallPass);

}  // namespace View
