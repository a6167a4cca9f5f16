// The real program, paused on a file named on the command line: L shows the timeline in a
// window of its own below the visualizer and leaves the visualizer's image as it was; a
// click on the timeline and Home there take the world back to the frame of the opening.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <string>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

const std::string VisualizerTitle = "Визуализатор";

TEST(TimelineProgram, LShowsTheTimelineBelowTheViewAndHomeOnItGoesBackToTheStart) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    std::ofstream(QDir(Folder.path()).filePath("scene.txt").toStdString())
        << "20 0.5 1 1 0 0 -2 1 -0.05 0.02\n"
           "16 0.4 2 0 1 0 1.5 1 0.05 -0.03\n";
    XClient::TDisplay Display;
    XClient::TProgram Program = XClient::TProgram::StartWithArguments(Folder.path().toStdString(),
                                                                      {"--paused", "scene.txt"});
    const auto Visualizer = Display.WaitForWindow(VisualizerTitle, Program.Pid(), 30s);
    ASSERT_TRUE(Visualizer);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Visualizer); }, 10s));
    const XClient::TImage Empty = Display.Grab(*Visualizer);
    XClient::TImage Opened;
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            Opened = Display.Grab(*Visualizer);
            return Opened.Pixels != Empty.Pixels;
        },
        20s));
    for (int Frame = 0; Frame < 30; ++Frame) {
        Display.PressKey("n");
    }
    XClient::TImage Stepped;
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            Stepped = Display.Grab(*Visualizer);
            return Stepped.Pixels != Opened.Pixels;
        },
        10s));

    Display.PressKey("l");
    const auto Strip = Display.WaitForWindow("Timeline", Program.Pid(), 20s);
    ASSERT_TRUE(Strip) << "no timeline after L";
    const XClient::TRect View = Display.FrameGeometry(*Visualizer);
    const XClient::TRect Below = Display.FrameGeometry(*Strip);
    EXPECT_GE(Below.Y, View.Y + View.Height) << "below the view, not over its image";
    EXPECT_EQ(Display.Geometry(*Visualizer).Width, Display.Geometry(*Strip).Width);
    EXPECT_EQ(Display.Grab(*Visualizer).Pixels, Stepped.Pixels) << "the view's image is unchanged";

    // A click in the middle of the timeline goes to a frame on the way; Home there goes to
    // the first frame kept, the one of the opening.
    const XClient::TRect StripArea = Display.Geometry(*Strip);
    Display.Click(*Strip, StripArea.Width / 2, StripArea.Height / 2);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Strip); }, 10s));
    EXPECT_TRUE(XClient::WaitUntil(
        [&] {
            const XClient::TImage Now = Display.Grab(*Visualizer);
            return Now.Pixels != Stepped.Pixels && Now.Pixels != Opened.Pixels;
        },
        10s))
        << "the click went to no frame between";
    Display.PressKey("Home");
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels == Opened.Pixels; }, 10s))
        << "Home on the timeline is not the frame of the opening";

    Display.PressKey("l");
    EXPECT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Strip); }, 10s));
    Display.Close(*Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

}  // namespace
