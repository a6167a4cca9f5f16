// The real program, paused on a file named on the command line: L shows the timeline in a
// window of its own below the visualizer and leaves the visualizer's image as it was; a
// click on the timeline and Home there take the world back to the frame of the opening.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

TEST(TimelineProgram, LShowsTheTimelineBelowTheViewAndHomeOnItGoesBackToTheStart) {
    XClient::TRunningProgram Run;
    Run.Write("scene.txt",
              "20 0.5 1 1 0 0 -2 1 -0.05 0.02\n"
              "16 0.4 2 0 1 0 1.5 1 0.05 -0.03\n");
    ASSERT_TRUE(Run.Start({"--paused", "scene.txt"}));
    ASSERT_TRUE(Run.VisualizerActive());
    XClient::TDisplay& Display = Run.Display;
    const XClient::TWindow Visualizer = Run.Visualizer;
    // The balls once the file is opened: the outline alone is drawn before.
    const std::optional<XClient::TImage> Opened =
        XClient::WaitForOtherImage(Display, Visualizer, Display.Grab(Visualizer), 20s);
    ASSERT_TRUE(Opened);
    for (int Frame = 0; Frame < 30; ++Frame) {
        Display.PressKey("n");
    }
    const std::optional<XClient::TImage> Stepped =
        XClient::WaitForOtherImage(Display, Visualizer, *Opened, 10s);
    ASSERT_TRUE(Stepped);

    Display.PressKey("l");
    const auto Strip = Display.WaitForWindow("Timeline", Run.Pid(), 20s);
    ASSERT_TRUE(Strip) << "no timeline after L";
    const XClient::TRect View = Display.FrameGeometry(Visualizer);
    EXPECT_GE(Display.FrameGeometry(*Strip).Y, View.Y + View.Height)
        << "below the view, not over its image";
    EXPECT_EQ(Display.Geometry(Visualizer).Width, Display.Geometry(*Strip).Width);
    EXPECT_EQ(Display.Grab(Visualizer).Pixels, Stepped->Pixels) << "the view's image is unchanged";

    // A click in the middle of the timeline goes to a frame on the way; Home there goes to
    // the first frame kept, the one of the opening.
    const XClient::TRect StripArea = Display.Geometry(*Strip);
    Display.Click(*Strip, StripArea.Width / 2, StripArea.Height / 2);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Strip); }, 10s));
    const std::optional<XClient::TImage> Between =
        XClient::WaitForOtherImage(Display, Visualizer, *Stepped, 10s);
    ASSERT_TRUE(Between) << "the click went to no other frame";
    EXPECT_NE(Between->Pixels, Opened->Pixels);
    Display.PressKey("Home");
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(Visualizer).Pixels == Opened->Pixels; }, 10s))
        << "Home on the timeline is not the frame of the opening";

    Display.PressKey("l");
    EXPECT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Strip); }, 10s));
    Display.Close(Visualizer);
    EXPECT_EQ(Run.Program().WaitForExit(30s), 0);
}

}  // namespace
