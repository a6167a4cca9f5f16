// The visualizer when the GL library cannot be loaded: the program is asked to end,
// and until it does the window shows without ever reaching GL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "BallEngine.h"
#include "GlRecorder.h"
#include "Unit1.h"

TEST(WithoutTheGlLibrary, TheProgramIsAskedToEndAndTheWindowNeverReachesGl) {
    GlBinding::GlLibraryName = "libballbox-no-such-gl.so.1";
    BallEngine::Gravity = 0;
    constexpr double Step = 1.0 / (1 << 20);  // far from the walls for a long time
    BallEngine::AddBall(8, 0.5, 1, 1, 1, 1, 0, 0, -Step, 0);
    RotX = 7;
    Form1 = new TForm1();
    // Creation stopped at the failed load: the list and the angles were not touched.
    EXPECT_EQ(BallEngine::BallCount(), 1);
    EXPECT_EQ(RotX, 7);

    // The terminate request ends the event loop as soon as it runs.
    QTimer Failsafe;
    Failsafe.setSingleShot(true);
    QObject::connect(&Failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    Failsafe.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    Failsafe.stop();

    int Ticks = 0;
    QObject::connect(Form1->Timer1, &TTimer::OnTimer, [&Ticks] { ++Ticks; });
    const double StartX = BallEngine::BallHead->X;
    GlRecorder::TScope Recording;
    const auto RecordingClear = GlBinding::Gl.glClear;
    Form1->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->windowHandle()->isExposed() && Ticks >= 3; }));
    EXPECT_FALSE(Form1->HasContext());
    EXPECT_TRUE(GlRecorder::Log.empty());
    EXPECT_EQ(GlBinding::Gl.glClear, RecordingClear);       // nothing was bound over the table
    EXPECT_GE(BallEngine::BallHead->X, StartX + 3 * Step);  // the world still moves
    delete Form1;
    Form1 = nullptr;
    BallEngine::ClearBalls();
}
