// The real program with a pile of balls whose frames take long: the notice shows, a
// close box ends the program at once with code 0, and "Clear" brings the short frames
// back.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

const std::string NoticeTitle = "Computing a long frame\u2026 Esc to abandon";

// Middles of the controls in the control window's client area.
constexpr int Edit11X = 140, Edit11Y = 178;
constexpr int OffsetXButtonX = 84, OffsetXButtonY = 232;
constexpr int OffsetYButtonX = 84, OffsetYButtonY = 248;
constexpr int LoadButtonX = 376, LoadButtonY = 184;
constexpr int ClearButtonX = 320, ClearButtonY = 216;

// Balls on one point; with no nudge every pair touches in every pass, so one frame
// takes many seconds whatever finds the pairs.
constexpr int PileSize = 1500;

std::string PileText() {
    std::string Text;
    for (int Index = 0; Index < PileSize; ++Index) {
        Text += "8 0.5 1 1 0.5 0.2 0 0 0.001 0\n";
    }
    return Text;
}

// Starts the program, sets both offsets to 0, loads the pile and waits for the notice.
void StartLongFrame(XClient::TRunningProgram& Run) {
    Run.Write(QStringLiteral("Data.txt"), PileText());
    ASSERT_TRUE(Run.Start());
    // The visualizer comes up active, over part of the control window.
    ASSERT_TRUE(Run.VisualizerActive());
    Run.Display.Raise(Run.Control);
    Run.Display.Click(Run.Control, Edit11X, Edit11Y);
    Run.Display.PressKey("End");
    Run.Display.PressKey("BackSpace");
    Run.Display.TypeText("0");
    Run.Display.Click(Run.Control, OffsetXButtonX, OffsetXButtonY);
    Run.Display.Click(Run.Control, OffsetYButtonX, OffsetYButtonY);
    Run.Display.Click(Run.Control, LoadButtonX, LoadButtonY);
    ASSERT_TRUE(Run.Display.WaitForWindow(NoticeTitle, Run.Pid(), 30s))
        << "no notice of a long frame";
}

enum class TClosed { Control, Visualizer };

class ClosingInALongFrame : public testing::TestWithParam<TClosed> {};

TEST_P(ClosingInALongFrame, EndsTheProgramWithinASecondWithCodeZero) {
    XClient::TRunningProgram Run;
    StartLongFrame(Run);
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_TRUE(Run.Program().Running());
    const auto Closed = std::chrono::steady_clock::now();
    Run.Display.Close(GetParam() == TClosed::Control ? Run.Control : Run.Visualizer);
    // The windows go as the frame is abandoned, before the program's work at exit.
    EXPECT_TRUE(XClient::WaitUntil(
        [&] {
            return !Run.Program().Running() ||
                   (!Run.Display.IsShown(Run.Control) && !Run.Display.IsShown(Run.Visualizer));
        },
        30s));
    const auto WindowsGone = std::chrono::steady_clock::now() - Closed;
    const std::optional<int> Code = Run.Program().WaitForExit(30s);
    const auto Took = std::chrono::steady_clock::now() - Closed;
    EXPECT_EQ(Code, 0);
#ifdef NDEBUG
    EXPECT_LT(Took, 1s);
#else
    // The sanitizers' own work at exit (the leak check) comes on top of the program's end,
    // and takes the longer the busier the machine: the end is when the windows go. The frame
    // the close abandons would run for well over half a minute in this build, and longer
    // still on a busy machine, so the bound tells an abandoned frame from a finished one.
    EXPECT_LT(WindowsGone, 20s);
#endif
    RecordProperty(
        "exit_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Took).count()));
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosingInALongFrame,
                         testing::Values(TClosed::Control, TClosed::Visualizer),
                         [](const testing::TestParamInfo<TClosed>& Info) {
                             return Info.param == TClosed::Control ? "Control" : "Visualizer";
                         });

TEST(LongFrameProgram, ClearInALongFrameEmptiesTheBoxAndTheProgramGoesOn) {
    XClient::TRunningProgram Run;
    StartLongFrame(Run);
    if (HasFatalFailure()) {
        return;
    }
    const auto NoticeShown = [&] {
        const auto Notice = Run.Display.FindWindow(NoticeTitle, Run.Pid());
        return Notice && Run.Display.IsShown(*Notice);
    };
    Run.Display.Click(Run.Control, ClearButtonX, ClearButtonY);
    EXPECT_TRUE(XClient::WaitUntil([&] { return !NoticeShown(); }, 60s)) << "the notice stays";
    // Frames are short again: the notice does not come back.
    EXPECT_FALSE(XClient::WaitUntil(NoticeShown, 1s));
    ASSERT_TRUE(Run.Program().Running());
    Run.Display.Close(Run.Control);
    EXPECT_EQ(Run.Program().WaitForExit(30s), 0);
}

}  // namespace
