/*
 * Draws a frame in a fixed order: clear, camera, the caller's ball pass, then the white lines.
 * Render state and lighting persist in the context, because DrawView does not set them again. The
 * camera is rebuilt from identity each frame, so rotations do not accumulate.
 */
#include "ViewDrawing.h"

#include "GlBinding.h"

namespace View {

void SetupRenderState(const GlBinding::TGlApi& Calls) {
    using namespace GlBinding;
    Calls.glClearColor(0, 0, 0, 1);
    Calls.glEnable(GL_DEPTH_TEST);
    Calls.glEnable(GL_CULL_FACE);
    Calls.glEnable(GL_LIGHTING);
    Calls.glEnable(GL_LIGHT0);
    Calls.glEnable(GL_COLOR_MATERIAL);
}

void SetLighting(bool On, const GlBinding::TGlApi& Calls) {
    using namespace GlBinding;
    const auto Switch = On ? Calls.glEnable : Calls.glDisable;
    Switch(GL_LIGHTING);
    Switch(GL_LIGHT0);
    Switch(GL_COLOR_MATERIAL);
}

void LoadFrameCamera(int Width, int Height, const TViewAngles& Angles,
                     const GlBinding::TGlApi& Calls) {
    using namespace GlBinding;
    Calls.glViewport(0, 0, Width, Height);
    Calls.glMatrixMode(GL_PROJECTION);
    Calls.glLoadIdentity();
    // The casts keep the aspect fractional: 800 x 600 gives 1.333, where integer division would
    // give 1.
    Calls.gluPerspective(45.0, static_cast<double>(Width) / static_cast<double>(Height), 0.01,
                         200.0);
    Calls.glMatrixMode(GL_MODELVIEW);
    Calls.glLoadIdentity();
    // GL applies the last call to a vertex first: z, y, x rotation, then the move back. Box
    // corners lie about 7.07 from the origin, so at any angle they stay at least 5.9 in front of
    // the eye.
    Calls.glTranslatef(0, 0, -13);
    Calls.glRotatef(static_cast<float>(Angles.X), 1, 0, 0);
    Calls.glRotatef(static_cast<float>(Angles.Y), 0, 1, 0);
    Calls.glRotatef(static_cast<float>(Angles.Z), 0, 0, 1);
}

void DrawCrossAndBox() {
    using namespace GlBinding;
    Gl.glColor3f(1, 1, 1);
    Gl.glBegin(GL_LINES);
    Gl.glVertex3f(-0.5f, 0, 0);
    Gl.glVertex3f(0.5f, 0, 0);
    Gl.glVertex3f(0, -0.5f, 0);
    Gl.glVertex3f(0, 0.5f, 0);
    Gl.glEnd();
    Gl.glBegin(GL_LINE_STRIP);
    Gl.glVertex3f(-5, -5, 0);
    Gl.glVertex3f(-5, 5, 0);
    Gl.glVertex3f(5, 5, 0);
    Gl.glVertex3f(5, -5, 0);
    Gl.glVertex3f(-5, -5, 0);
    Gl.glEnd();
}

void DrawView(int Width, int Height, const TViewAngles& Angles,
              const std::function<void()>& BallPass) {
    GlBinding::Gl.glClear(GlBinding::GL_COLOR_BUFFER_BIT | GlBinding::GL_DEPTH_BUFFER_BIT);
    LoadFrameCamera(Width, Height, Angles);
    BallPass();
    DrawCrossAndBox();
}

}  // namespace View
