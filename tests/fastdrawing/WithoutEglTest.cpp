// --drawing fast where EGL has no renderer (the program runs with no EGL vendor): the
// window says so once on standard error and draws the balls itself, as by default.
#include <QImage>

#include <string>

#include "BallEngine.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

class WithoutEgl : public Visualizer {};

TEST_F(WithoutEgl, FastDrawingFallsBackToTheWindowsDrawingWithOneMessage) {
    BallEngine::AddBall(20, 1.0, 1, 0.9, 0.4, 0.1, 0, 0, 0, 0);
    const QImage Normal = NextFrame("without-egl-normal");
    ASSERT_FALSE(IsBlack(Normal.pixelColor(300, 300))) << "the window drew no ball";

    testing::internal::CaptureStderr();
    const bool First = Form1->SetFastDrawing(true);
    const bool Second = Form1->SetFastDrawing(true, 3);
    const std::string Said = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(First);
    EXPECT_FALSE(Second);
    EXPECT_FALSE(Form1->FastDrawing());
    EXPECT_EQ(Said.rfind("ballbox: --drawing fast: ", 0), 0u) << Said;
    EXPECT_NE(Said.find("the balls are drawn as usual"), std::string::npos) << Said;
    EXPECT_EQ(Said.find('\n'), Said.size() - 1) << "said more than once: " << Said;
    const QImage After = NextFrame("without-egl-after");
    EXPECT_TRUE(Normal == After);
}

}  // namespace
