// The real program under X: F2 in the visualizer or in the control window opens and
// closes the Measurements window, its close box hides it and leaves the program
// running, and the program still ends cleanly (code 0, no leak) with it made.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RunningProgram.h"

#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

const std::string MeasurementsTitle = "Measurements";

// The middle of the edit of the "Change" group: the group at (8, 152), the edit at
// (8, 16) in it, 137 x 21.
constexpr int EditX = 8 + 8 + 137 / 2;
constexpr int EditY = 152 + 16 + 21 / 2;

// Gives a window the input focus, as a window manager does when the user clicks it.
void FocusAsAWindowManager(XClient::TWindow Window) {
    Display* Connection = XOpenDisplay(nullptr);
    ASSERT_NE(Connection, nullptr);
    XSetInputFocus(Connection, Window, RevertToParent, CurrentTime);
    XCloseDisplay(Connection);
}

// Gives the window the focus until it holds it twice in a row: the program's own
// activation of another window (after a window is hidden) may come after the first
// try, and a window manager would then give the clicked window the focus again.
bool FocusUntilHeld(XClient::TDisplay& Display, XClient::TWindow Window) {
    int Held = 0;
    return XClient::WaitUntil(
        [&] {
            if (!Display.HasInputFocus(Window)) {
                Held = 0;
                FocusAsAWindowManager(Window);
                return false;
            }
            return ++Held >= 2;
        },
        60s);
}

TEST(MeasurementsProgram, F2InEitherWindowAndTheCloseBox) {
    XClient::TRunningProgram Run;
    ASSERT_TRUE(Run.Start());
    ASSERT_TRUE(Run.VisualizerActive());
    XClient::TDisplay& Display = Run.Display;
    XClient::TProgram& Program = Run.Program();
    EXPECT_FALSE(Display.FindWindow(MeasurementsTitle, Program.Pid())) << "made at start";

    // Qt makes the window's X window anew when it is shown after its close box.
    const auto MeasurementsShown = [&] {
        const auto Window = Display.FindWindow(MeasurementsTitle, Program.Pid());
        return Window && Display.IsShown(*Window);
    };
    Display.PressKey("F2");
    const auto Measurements = Display.WaitForWindow(MeasurementsTitle, Program.Pid(), 60s);
    ASSERT_TRUE(Measurements) << "F2 in the visualizer";

    Display.Close(*Measurements);
    EXPECT_TRUE(XClient::WaitUntil([&] { return !MeasurementsShown(); }, 60s));
    EXPECT_TRUE(Program.Running()) << "closing the Measurements window ended the program";
    EXPECT_TRUE(Display.IsShown(Run.Control));
    EXPECT_TRUE(Display.IsShown(Run.Visualizer));

    FocusAsAWindowManager(Run.Control);
    Display.Click(Run.Control, EditX, EditY);
    ASSERT_TRUE(FocusUntilHeld(Display, Run.Control));
    Display.PressKey("F2");
    EXPECT_TRUE(XClient::WaitUntil(MeasurementsShown, 60s)) << "F2 in the control window";
    // The program has taken input since the close: it went on after it.
    EXPECT_TRUE(Program.Running()) << "closing the Measurements window ended the program";
    // The window comes up active; then the user goes back to the control window.
    EXPECT_TRUE(XClient::WaitUntil(
        [&] {
            const auto Window = Display.FindWindow(MeasurementsTitle, Program.Pid());
            return Window && Display.HasInputFocus(*Window);
        },
        60s));
    ASSERT_TRUE(FocusUntilHeld(Display, Run.Control));
    Display.PressKey("F2");
    EXPECT_TRUE(XClient::WaitUntil([&] { return !MeasurementsShown(); }, 60s))
        << "F2 again in the control window";
    ASSERT_TRUE(FocusUntilHeld(Display, Run.Visualizer));
    Display.PressKey("F2");
    EXPECT_TRUE(XClient::WaitUntil(MeasurementsShown, 60s)) << "F2 again in the visualizer";

    Display.Close(Run.Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

}  // namespace
