// The real program started with --paused: the ball of a file named on the command line is
// drawn and stays where it is, tick after tick, until Space in the visualizer lets the
// world run.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RunningProgram.h"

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
    XClient::TRunningProgram Run;
    Run.Write(QStringLiteral("scene.txt"), "20 0.3 1 1 0 0 -2 3 0.01 0\n");
    ASSERT_TRUE(Run.Start({"--paused", "scene.txt"}));
    ASSERT_TRUE(Run.VisualizerActive());
    XClient::TDisplay& Display = Run.Display;

    // The outline alone is drawn before the file's ball shows; wait for the ball.
    XClient::TImage Before;
    const int Outline = LitPixels(Display.Grab(Run.Visualizer));
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            Before = Display.Grab(Run.Visualizer);
            return LitPixels(Before) > Outline + 500;
        },
        60s));
    std::this_thread::sleep_for(500ms);  // twenty ticks at the start's delay of 25 ms
    EXPECT_EQ(Display.Grab(Run.Visualizer).Pixels, Before.Pixels) << "the world moved while paused";

    Display.PressKey("space");
    EXPECT_TRUE(XClient::WaitUntil(
        [&] { return Display.Grab(Run.Visualizer).Pixels != Before.Pixels; }, 60s))
        << "Space did not let the world run";

    Display.Close(Run.Visualizer);
    EXPECT_EQ(Run.Program().WaitForExit(60s), 0);
}

}  // namespace
