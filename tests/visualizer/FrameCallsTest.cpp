// The GL calls of the visualizer's frame and handlers, read from a recording table
// while the window's context is current.
#include <QSurfaceFormat>
#include <QWindow>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "BallEngine.h"
#include "GlRecorder.h"
#include "Spheres.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;
using GlRecorder::CallsOf;
using GlRecorder::Log;
using Lines = std::vector<std::string>;

namespace {

// Frames only when the test draws them; the real quadric is kept aside meanwhile.
class FrameCalls : public Visualizer {
protected:
    void SetUp() override {
        Visualizer::SetUp();
        Form1->Timer1->SetInterval(0);
        RealQuadric = Spheres::SphereQuadric;
        Spheres::SphereQuadric = nullptr;
    }
    void TearDown() override {
        Spheres::SphereQuadric = RealQuadric;
        Visualizer::TearDown();
    }
    GLUquadric* RealQuadric = nullptr;
};

}  // namespace

TEST_F(FrameCalls, OneFrameClearsSetsTheCameraDrawsTheBallsThenTheCrossAndTheOutline) {
    BallEngine::AddBall(20, 0.5, 1, 0.25, 0.5, 0.75, 1, 2, 0.25, -0.5);
    RotX = 30;
    RotY = 0.1;
    RotZ = -45.5;
    GlRecorder::TScope Recording;
    Form1->Render();
    const Lines Expected = {
        "glClear(0x4100)",
        "glViewport(0, 0, 600, 600)",
        "glMatrixMode(0x1701)",
        "glLoadIdentity()",
        "gluPerspective(45, 1, 0.01, 200)",
        "glMatrixMode(0x1700)",
        "glLoadIdentity()",
        "glTranslatef(0, 0, -13)",
        "glRotatef(30, 1, 0, 0)",
        "glRotatef(0.1, 0, 1, 0)",
        "glRotatef(-45.5, 0, 0, 1)",
        // the ball, after its step
        "glPushMatrix()",
        "glTranslatef(0.75, 2.5, 0)",
        "glColor3f(0.25, 0.5, 0.75)",
        "gluNewQuadric()",
        "gluQuadricDrawStyle(q, 100012)",
        "gluQuadricNormals(q, 100000)",
        "gluSphere(q, 0.5, 20, 20)",
        "glPopMatrix()",
        // the cross
        "glColor3f(1, 1, 1)",
        "glBegin(0x1)",
        "glVertex3f(-0.5, 0, 0)",
        "glVertex3f(0.5, 0, 0)",
        "glVertex3f(0, -0.5, 0)",
        "glVertex3f(0, 0.5, 0)",
        "glEnd()",
        // the outline, closed on its first corner
        "glBegin(0x3)",
        "glVertex3f(-5, -5, 0)",
        "glVertex3f(-5, 5, 0)",
        "glVertex3f(5, 5, 0)",
        "glVertex3f(5, -5, 0)",
        "glVertex3f(-5, -5, 0)",
        "glEnd()",
    };
    EXPECT_EQ(Log, Expected);
}

TEST_F(FrameCalls, TheCameraFollowsTheClientAreaEvenWhenItHasNoHeight) {
    struct Case {
        QSize Size;
        const char* Viewport;
        const char* Perspective;
    };
    const Case Cases[] = {
        {{800, 400}, "glViewport(0, 0, 800, 400)", "gluPerspective(45, 2, 0.01, 200)"},
        {{300, 600}, "glViewport(0, 0, 300, 600)", "gluPerspective(45, 0.5, 0.01, 200)"},
        {{600, 0}, "glViewport(0, 0, 600, 0)", "gluPerspective(45, inf, 0.01, 200)"},
    };
    for (const Case& Client : Cases) {
        SCOPED_TRACE(Client.Viewport);
        Form1->resize(Client.Size);
        ASSERT_TRUE(WaitFor([&] { return Form1->size() == Client.Size; }));
        GlRecorder::TScope Recording;
        Form1->Render();
        EXPECT_EQ(CallsOf("glViewport"), Lines{Client.Viewport});
        EXPECT_EQ(CallsOf("gluPerspective"), Lines{Client.Perspective});
    }
}

TEST_F(FrameCalls, TheHandlersSetTheirRenderState) {
    struct Case {
        const char* Name;
        void (TForm1::*Handler)();
        Lines Calls;
    };
    const Case Cases[] = {
        {"SetupGL",
         &TForm1::SetupGL,
         {"glClearColor(0, 0, 0, 1)", "glEnable(0xb71)", "glEnable(0xb44)", "glEnable(0xb50)",
          "glEnable(0x4000)", "glEnable(0xb57)"}},
        {"Image1Click",
         &TForm1::Image1Click,
         {"glEnable(0xb50)", "glEnable(0x4000)", "glEnable(0xb57)"}},
        {"Image2Click",
         &TForm1::Image2Click,
         {"glDisable(0xb50)", "glDisable(0x4000)", "glDisable(0xb57)"}},
    };
    for (const Case& Handler : Cases) {
        SCOPED_TRACE(Handler.Name);
        GlRecorder::TScope Recording;
        (Form1->*Handler.Handler)();
        EXPECT_EQ(Log, Handler.Calls);
    }
}

TEST_F(FrameCalls, AResizeLoadsAPixelProjectionAtOnce) {
    GlRecorder::TScope Recording;
    Form1->resize(640, 480);
    ASSERT_TRUE(WaitFor([] { return Form1->size() == QSize(640, 480); }));
    ASSERT_TRUE(WaitFor([] { return !Log.empty(); }));
    const Lines Expected = {"glViewport(0, 0, 640, 480)", "glMatrixMode(0x1701)",
                            "glLoadIdentity()",           "glOrtho(0, 640, 480, 0, -20, 20)",
                            "glMatrixMode(0x1700)",       "glLoadIdentity()"};
    EXPECT_EQ(Log, Expected);
}

// A window that has never been shown has no context: its frames still step the world
// and no GL call goes anywhere.
TEST_F(FrameCalls, WithoutAContextAFrameStepsTheWorldAndReachesNoGl) {
    TForm1 Unshown;
    EXPECT_FALSE(Unshown.HasContext());
    BallEngine::AddBall(20, 0.5, 1, 1, 1, 1, 1, 2, 0.25, -0.5);
    GlRecorder::TScope Recording;
    Unshown.Render();
    Unshown.Image1Click();
    Unshown.Image2Click();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(BallEngine::BallHead->X, 0.75);
    EXPECT_EQ(BallEngine::BallHead->Y, 2.5);
    EXPECT_EQ(Spheres::SphereQuadric, nullptr);
}

// A window whose context cannot be made (here: a format no GL offers) reports it in
// the error box, is still shown, steps the world at every tick and reaches no GL.
namespace {
// Qt 6.4 never frees a context that it failed to make for a QOpenGLWidget: while this
// lives, allocations are left out of the leak check.
struct TQtLeaksFailedContexts {
#if defined(__SANITIZE_ADDRESS__)
    TQtLeaksFailedContexts() {
        __lsan_disable();
    }
    ~TQtLeaksFailedContexts() {
        __lsan_enable();
    }
#endif
};
}  // namespace

TEST_F(FrameCalls, AWindowWithoutAContextSaysSoAndStillShowsAndSteps) {
    [[maybe_unused]] TQtLeaksFailedContexts NotLeakChecked;
    auto* Window = new TForm1();
    QSurfaceFormat Impossible = Window->format();
    Impossible.setRenderableType(QSurfaceFormat::OpenVG);
    Window->setFormat(Impossible);
    int Ticks = 0;
    QObject::connect(Window->Timer1, &TTimer::OnTimer, [&Ticks] { ++Ticks; });
    constexpr double Step = 1.0 / (1 << 20);
    BallEngine::AddBall(8, 0.5, 1, 1, 1, 1, 0, 0, -Step, 0);
    TBoxWatcher Watcher([](int, const QString&) { return true; });
    GlRecorder::TScope Recording;
    Window->show();
    ASSERT_TRUE(WaitFor([&] { return !Watcher.Seen().empty() && Watcher.Seen()[0].Dismissed; }));
    EXPECT_EQ(Watcher.Seen()[0].Text,
              QStringLiteral("No OpenGL rendering context could be made for the visualizer "
                             "window; the balls move but cannot be drawn."));
    const int Seen = Ticks;
    ASSERT_TRUE(WaitFor([&] { return Ticks >= Seen + 3; }));
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->HasContext());
    EXPECT_TRUE(Log.empty());
    EXPECT_GE(BallEngine::BallHead->X, 3 * Step);
    EXPECT_EQ(Watcher.Seen().size(), 1u);  // said once
    delete Window;
}

// Once the window is destroyed, nothing reaches GL any more, not even the engine's
// drawing. (The next test gets a new window.)
TEST_F(FrameCalls, AfterTheWindowIsDestroyedNoCallReachesGl) {
    BallEngine::AddBall(20, 0.5, 1, 1, 1, 1, 1, 2, 0.25, -0.5);
    GlRecorder::TScope Recording;
    delete Form1;
    Form1 = nullptr;
    BallEngine::AdvanceAndDrawBalls();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(BallEngine::BallHead->X, 0.75);
}
