// The installed program, started from the staging folder as its menu entry starts it (in
// the folder of the example Data.txt), and closed as a window manager's close box closes
// a window. The fixture test package_make_staging installs the build tree into
// BALLBOX_STAGING_FOLDER once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

const std::string Staging = BALLBOX_STAGING_FOLDER;
const std::string Executable = Staging + "/bin/ballbox";
const std::string MenuFolder = Staging + "/share/ballbox";

const std::string VisualizerTitle = "Визуализатор";
const std::string ControlTitle = "Управляющее окно";

// The centre of "Взять данные из файла (Data.txt)" in the control window's client area.
constexpr int LoadButtonX = 272 + 8 + 193 / 2;
constexpr int LoadButtonY = 8 + 168 + 17 / 2;

struct TStarted {
    XClient::TProgram Program;
    XClient::TWindow Visualizer = 0;
    XClient::TWindow Control = 0;
};

// Starts the staged program in the menu entry's folder and waits for both windows.
TStarted StartFromMenuFolder(XClient::TDisplay& Display) {
    TStarted Started{XClient::TProgram::Start(MenuFolder, Executable)};
    const auto Visualizer = Display.WaitForWindow(VisualizerTitle, Started.Program.Pid(), 60s);
    const auto Control = Display.WaitForWindow(ControlTitle, Started.Program.Pid(), 60s);
    Started.Visualizer = Visualizer.value_or(0);
    Started.Control = Control.value_or(0);
    return Started;
}

bool ShowsARedBall(XClient::TDisplay& Display, XClient::TWindow Window) {
    const XClient::TImage Image = Display.Grab(Window);
    for (const std::uint32_t Pixel : Image.Pixels) {
        const int Red = (Pixel >> 16) & 0xFF, Green = (Pixel >> 8) & 0xFF, Blue = Pixel & 0xFF;
        if (Red > 120 && Green < 40 && Blue < 40)
            return true;
    }
    return false;
}

}  // namespace

class StagedProgram : public testing::TestWithParam<const std::string*> {};

TEST_P(StagedProgram, EndsWithExitCodeZeroWhenAWindowIsClosed) {
    XClient::TDisplay Display;
    TStarted Started = StartFromMenuFolder(Display);
    ASSERT_TRUE(Started.Visualizer && Started.Control) << "the two windows did not appear";

    Display.Close(*GetParam() == VisualizerTitle ? Started.Visualizer : Started.Control);
    EXPECT_EQ(Started.Program.WaitForExit(60s), 0);
}

INSTANTIATE_TEST_SUITE_P(EitherWindow, StagedProgram,
                         testing::Values(&VisualizerTitle, &ControlTitle), [](const auto& Info) {
                             return *Info.param == VisualizerTitle ? "Visualizer" : "Control";
                         });

TEST(StagedProgramMenuFolder, LoadButtonFindsTheExampleBall) {
    XClient::TDisplay Display;
    TStarted Started = StartFromMenuFolder(Display);
    ASSERT_TRUE(Started.Visualizer && Started.Control) << "the two windows did not appear";
    ASSERT_FALSE(ShowsARedBall(Display, Started.Visualizer)) << "red before any ball";

    // The example holds one red ball; started beside it, the load finds it.
    Display.Click(Started.Control, LoadButtonX, LoadButtonY);
    EXPECT_TRUE(XClient::WaitUntil([&] { return ShowsARedBall(Display, Started.Visualizer); }, 30s))
        << "no red ball in the visualizer after loading the example";
    // An error box is captioned with the executable's name.
    EXPECT_FALSE(Display.FindWindow("ballbox", Started.Program.Pid())) << "an error box opened";

    Display.Close(Started.Control);
    EXPECT_EQ(Started.Program.WaitForExit(60s), 0);
}
