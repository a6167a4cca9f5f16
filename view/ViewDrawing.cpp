/*
 * Issues the GL calls for one frame and for the state around it. DrawView clears, loads the
 * camera, runs the caller's ball pass and draws the outlines last, under the same matrices, so the
 * pass must leave the modelview matrix as it found it. The render state is set separately and is
 * not repeated per frame.
 */
#include "ViewDrawing.h"

#include "GlBinding.h"

namespace View {

void SetupRenderState() {
    using namespace GlBinding;
    Gl.glClearColor(0, 0, 0, 1);
    Gl.glEnable(GL_DEPTH_TEST);
    Gl.glEnable(GL_CULL_FACE);
    Gl.glEnable(GL_LIGHTING);
    Gl.glEnable(GL_LIGHT0);
    Gl.glEnable(GL_COLOR_MATERIAL);
}

void SetLighting(bool On) {
    using namespace GlBinding;
    const auto Switch = On ? Gl.glEnable : Gl.glDisable;
    Switch(GL_LIGHTING);
    Switch(GL_LIGHT0);
    Switch(GL_COLOR_MATERIAL);
}

void LoadFrameCamera(int Width, int Height, const TViewAngles& Angles) {
    using namespace GlBinding;
    Gl.glViewport(0, 0, Width, Height);
    Gl.glMatrixMode(GL_PROJECTION);
    Gl.glLoadIdentity();
    Gl.gluPerspective(45.0, static_cast<double>(Width) / static_cast<double>(Height), 0.01, 200.0);
    Gl.glMatrixMode(GL_MODELVIEW);
    Gl.glLoadIdentity();
    // GL applies the last call to a vertex first: z, y and x rotation, then the shift. At distance
    // 13 a 45 degree view reaches about 5.4 up and down, so the unrotated box, 5 each way, fits.
    Gl.glTranslatef(0, 0, -13);
    Gl.glRotatef(static_cast<float>(Angles.X), 1, 0, 0);
    Gl.glRotatef(static_cast<float>(Angles.Y), 0, 1, 0);
    Gl.glRotatef(static_cast<float>(Angles.Z), 0, 0, 1);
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
