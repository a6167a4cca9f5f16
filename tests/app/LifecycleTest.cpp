// The real program under X: both windows come up, the visualizer active, and closing
// either window as a window manager's close box would ends the program with code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

enum class TClosedWindow { Control, Visualizer };

// Starts the program, checks how its windows come up and closes one of them.
void StartAndClose(TClosedWindow Closed) {
    XClient::TRunningProgram Run;
    XClient::TDisplay& Display = Run.Display;
    Display.RecordShowOrder();
    ASSERT_TRUE(Run.Start()) << "windows: " << Display.TopLevelWindows(Run.Pid()).size();
    XClient::TProgram& Program = Run.Program();

    // The control window is shown first; the visualizer comes up after it, active.
    const auto Order = Display.ShowOrder();
    ASSERT_FALSE(Order.empty());
    EXPECT_EQ(Order.front(), Run.Control);
    EXPECT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(Run.Visualizer); }, 60s))
        << "focus is on window " << Display.FocusWindow();

    Display.Close(Closed == TClosedWindow::Control ? Run.Control : Run.Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
    EXPECT_FALSE(Display.FindWindow(XClient::ControlTitle, Program.Pid()));
    EXPECT_FALSE(Display.FindWindow(XClient::VisualizerTitle, Program.Pid()));
}

TEST(Lifecycle, ClosingTheControlWindowEndsTheProgram) {
    StartAndClose(TClosedWindow::Control);
}

TEST(Lifecycle, ClosingTheVisualizerWindowEndsTheProgram) {
    StartAndClose(TClosedWindow::Visualizer);
}

}  // namespace
