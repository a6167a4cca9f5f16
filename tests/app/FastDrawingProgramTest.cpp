// The real program started with --drawing fast: the visualizer shows the picture the
// window's own drawing shows, pixel for pixel, and the program closes cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

// Overlapping balls of many colours and sizes, solid and coarse, kept still by --paused.
const std::string Scene =
    "20 0.8 1 1 0 0 -3 3 0 0\n"
    "20 0.8 1 0 1 0 -2.4 3 0 0\n"
    "7 1.2 1 0 0 1 -2.7 2.2 0 0\n"
    "64 0.5 1 1 1 0 -3.5 1.5 0 0\n"
    "3 1 1 0 1 1 -1 3.5 0 0\n"
    "20 0.8 1 1 0 1 -3 3 0 0\n"
    "12 0.6 1 0.5 0.5 0.5 -4 4 0 0\n"
    "30 1.5 1 0.9 0.4 0.1 -1.5 1 0 0\n";

// How many pixels of the image are not black.
int LitPixels(const XClient::TImage& Image) {
    int Count = 0;
    for (const std::uint32_t Pixel : Image.Pixels) {
        Count += Pixel != 0 ? 1 : 0;
    }
    return Count;
}

// The visualizer's image once the scene's balls show, and the exit code on its close.
struct TShown {
    XClient::TImage Image;
    int ExitCode = -1;
};

TShown ShowScene(const std::vector<std::string>& Options) {
    TShown Shown;
    XClient::TRunningProgram Run;
    Run.Write(QStringLiteral("scene.txt"), Scene);
    std::vector<std::string> Arguments = Options;
    Arguments.insert(Arguments.end(), {"--paused", "scene.txt"});
    EXPECT_TRUE(Run.Start(Arguments));
    EXPECT_TRUE(Run.VisualizerActive());
    XClient::TDisplay& Display = Run.Display;
    const int Outline = LitPixels(Display.Grab(Run.Visualizer));
    EXPECT_TRUE(XClient::WaitUntil(
        [&] {
            Shown.Image = Display.Grab(Run.Visualizer);
            return LitPixels(Shown.Image) > Outline + 20000;
        },
        60s))
        << "the scene's balls did not show";
    Display.Close(Run.Visualizer);
    Shown.ExitCode = Run.Program().WaitForExit(60s).value_or(-1);
    return Shown;
}

TEST(FastDrawingProgram, ShowsTheWindowsOwnPictureAndClosesCleanly) {
    const TShown Normal = ShowScene({});
    const TShown Fast = ShowScene({"--drawing", "fast"});
    EXPECT_EQ(Normal.ExitCode, 0);
    EXPECT_EQ(Fast.ExitCode, 0);
    ASSERT_EQ(Fast.Image.Width, Normal.Image.Width);
    ASSERT_EQ(Fast.Image.Height, Normal.Image.Height);
    int Different = 0;
    for (std::size_t Index = 0; Index < Normal.Image.Pixels.size(); ++Index) {
        Different += Normal.Image.Pixels[Index] != Fast.Image.Pixels[Index] ? 1 : 0;
    }
    EXPECT_EQ(Different, 0) << "pixels differ between the two drawings";
    if (Different != 0) {
        Normal.Image.SavePpm("fast-drawing-normal.ppm");
        Fast.Image.SavePpm("fast-drawing-fast.ppm");
    }
}

}  // namespace
