// The real program started with --paused: the ball of a file named on the command line is
// drawn and stays where it is, tick after tick, until Space in the visualizer lets the
// world run.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

// How many pixels of the image are not black: the ball, the cross and the outline.
int LitPixels(const XClient::TImage& Image) {
    int Count = 0;
    for (const std::uint32_t Pixel : Image.Pixels) {
        Count += Pixel != 0 ? 1 : 0;
    }
    return Count;
}

TEST(PausedProgram, StartsWithTheWorldStillAndSpaceLetsItRun) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    QFile Scene(Folder.filePath("scene.txt"));
    ASSERT_TRUE(Scene.open(QIODevice::WriteOnly));
    Scene.write("20 0.3 1 1 0 0 -2 3 0.01 0\n");
    Scene.close();

    XClient::TProgram Program = XClient::TProgram::StartWithArguments(Folder.path().toStdString(),
                                                                      {"--paused", "scene.txt"});
    XClient::TDisplay Display;
    const auto Visualizer = Display.WaitForWindow("Визуализатор", Program.Pid(), 30s);
    ASSERT_TRUE(Visualizer);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Visualizer); }, 10s));

    // The outline alone is drawn before the file's ball shows; wait for the ball.
    XClient::TImage Before;
    const int Outline = LitPixels(Display.Grab(*Visualizer));
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            Before = Display.Grab(*Visualizer);
            return LitPixels(Before) > Outline + 500;
        },
        20s));
    std::this_thread::sleep_for(500ms);  // twenty ticks at the start's delay of 25 ms
    EXPECT_EQ(Display.Grab(*Visualizer).Pixels, Before.Pixels) << "the world moved while paused";

    Display.PressKey("space");
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels != Before.Pixels; }, 10s))
        << "Space did not let the world run";

    Display.Close(*Visualizer);
    EXPECT_EQ(Program.WaitForExit(10s), 0);
}

}  // namespace
