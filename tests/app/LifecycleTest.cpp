// The real program under X: both windows come up, the visualizer active, and closing
// either window as a window manager's close box would ends the program with code 0.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

const std::string VisualizerTitle = "Визуализатор";
const std::string ControlTitle = "Управляющее окно";

enum class TClosedWindow { Control, Visualizer };

// Starts the program, checks how its windows come up and closes one of them.
void StartAndClose(TClosedWindow Closed) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    XClient::TDisplay Display;
    Display.RecordShowOrder();
    XClient::TProgram Program = XClient::TProgram::Start(Folder.path().toStdString());

    const auto Control = Display.WaitForWindow(ControlTitle, Program.Pid(), 30s);
    const auto Visualizer = Display.WaitForWindow(VisualizerTitle, Program.Pid(), 30s);
    ASSERT_TRUE(Control && Visualizer)
        << "windows: " << Display.TopLevelWindows(Program.Pid()).size();

    // The control window is shown first; the visualizer comes up after it, active.
    const auto Order = Display.ShowOrder();
    ASSERT_FALSE(Order.empty());
    EXPECT_EQ(Order.front(), *Control);
    EXPECT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Visualizer); }, 10s))
        << "focus is on window " << Display.FocusWindow();

    Display.Close(Closed == TClosedWindow::Control ? *Control : *Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
    EXPECT_FALSE(Display.FindWindow(ControlTitle, Program.Pid()));
    EXPECT_FALSE(Display.FindWindow(VisualizerTitle, Program.Pid()));
}

TEST(Lifecycle, ClosingTheControlWindowEndsTheProgram) {
    StartAndClose(TClosedWindow::Control);
}

TEST(Lifecycle, ClosingTheVisualizerWindowEndsTheProgram) {
    StartAndClose(TClosedWindow::Visualizer);
}

}  // namespace
