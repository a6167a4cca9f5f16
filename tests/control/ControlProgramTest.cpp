// The real program under X, used through its control window: "Create" drops a white
// ball in the visualizer, and closing the control window ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

// The middle of "Create" in the control window: its group at (272, 8), the button at
// (168, 112) in the group, 33 x 57.
constexpr int CreateX = 272 + 168 + 33 / 2;
constexpr int CreateY = 8 + 112 + 57 / 2;

int Red(std::uint32_t Pixel) {
    return static_cast<int>(Pixel >> 16 & 0xFF);
}
int Green(std::uint32_t Pixel) {
    return static_cast<int>(Pixel >> 8 & 0xFF);
}
int Blue(std::uint32_t Pixel) {
    return static_cast<int>(Pixel & 0xFF);
}

bool IsGrey(std::uint32_t Pixel) {
    return std::abs(Red(Pixel) - Green(Pixel)) <= 24 && std::abs(Green(Pixel) - Blue(Pixel)) <= 24;
}

bool IsLit(std::uint32_t Pixel) {
    return Red(Pixel) + Green(Pixel) + Blue(Pixel) > 60;
}

// What is lit in a frame where the empty frame is black: the balls, away from the cross
// and the outline (whose shade depends on what was drawn before them). Their centre,
// the number of such pixels and whether each is a shade of grey (a white ball, lit).
struct TChange {
    double X = 0;
    double Y = 0;
    int Pixels = 0;
    bool AllGrey = true;
    int Brightest = 0;
};

TChange ChangeFrom(const XClient::TImage& Empty, const XClient::TImage& Frame) {
    TChange Change;
    if (Empty.Width != Frame.Width || Empty.Height != Frame.Height) {
        return Change;
    }
    for (int Y = 0; Y < Frame.Height; ++Y) {
        for (int X = 0; X < Frame.Width; ++X) {
            const std::uint32_t Before = Empty.Pixel(X, Y);
            const std::uint32_t Now = Frame.Pixel(X, Y);
            if (IsLit(Before) || !IsLit(Now)) {
                continue;
            }
            ++Change.Pixels;
            Change.X += X;
            Change.Y += Y;
            Change.AllGrey = Change.AllGrey && IsGrey(Now);
            Change.Brightest = std::max(Change.Brightest, Red(Now));
        }
    }
    if (Change.Pixels > 0) {
        Change.X /= Change.Pixels;
        Change.Y /= Change.Pixels;
    }
    return Change;
}

int LitPixels(const XClient::TImage& Frame) {
    int Count = 0;
    for (const std::uint32_t Pixel : Frame.Pixels) {
        Count += IsLit(Pixel) ? 1 : 0;
    }
    return Count;
}

}  // namespace

TEST(ControlProgram, CreateDropsAWhiteBallAndClosingTheControlWindowEndsTheProgram) {
    XClient::TRunningProgram Run;
    ASSERT_TRUE(Run.Start());
    XClient::TDisplay& Display = Run.Display;

    // The empty box, the cross and the outline on black, once two frames agree.
    XClient::TImage Empty;
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            const XClient::TImage Earlier = Display.Grab(Run.Visualizer);
            Empty = Display.Grab(Run.Visualizer);
            return LitPixels(Empty) > 0 && Earlier.Pixels == Empty.Pixels;
        },
        30s));
    const double CentreX = Empty.Width / 2.0;
    const double CentreY = Empty.Height / 2.0;

    Display.Click(Run.Control, CreateX, CreateY);

    // The ball shows up near the centre ...
    TChange First;
    ASSERT_TRUE(XClient::WaitUntil(
        [&] {
            First = ChangeFrom(Empty, Display.Grab(Run.Visualizer));
            return First.Pixels > 20;
        },
        30s))
        << "no ball appeared";
    EXPECT_TRUE(First.AllGrey);
    EXPECT_GT(First.Brightest, 200);
    EXPECT_NEAR(First.X, CentreX, Empty.Width / 20.0);

    // ... and falls: it gets well below the centre, straight down.
    TChange Lowest = First;
    EXPECT_TRUE(XClient::WaitUntil(
        [&] {
            const TChange Now = ChangeFrom(Empty, Display.Grab(Run.Visualizer));
            if (Now.Pixels > 20 && Now.Y > Lowest.Y) {
                Lowest = Now;
            }
            return Lowest.Y > CentreY + Empty.Height / 6.0;
        },
        30s))
        << "the ball got no lower than " << Lowest.Y << " in a frame " << Empty.Height << " high";
    EXPECT_NEAR(Lowest.X, CentreX, Empty.Width / 20.0);

    Display.Close(Run.Control);
    EXPECT_EQ(Run.Program().WaitForExit(30s), 0);
    EXPECT_FALSE(Display.FindWindow(XClient::VisualizerTitle, Run.Pid()));
}
