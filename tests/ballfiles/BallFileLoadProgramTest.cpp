// The real program under X while a long load is in progress: the close box of the control
// window is refused, the close box of the progress dialog cancels the load.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "RunningProgram.h"
#include "Shell.h"

using namespace std::chrono_literals;

namespace {

// The middle of the load button: its group at (272, 8), the button at (8, 168), 193 x 17.
constexpr int LoadX = 272 + 8 + 193 / 2;
constexpr int LoadY = 8 + 168 + 17 / 2;

}  // namespace

TEST(BallFileLoadProgram, OnlyTheDialogsCloseBoxEndsALoad) {
    XClient::TRunningProgram Run;
    {
        // As many balls as the box takes, apart from each other, so that the load runs
        // long enough to act while it is in progress.
        std::ostringstream Text;
        for (int Index = 0; Index < 1000000; ++Index) {
            Text << "20 0 1 0.5 0.5 0.5 " << Index % 1000 * 0.01 - 5 << ' '
                 << Index / 1000 * 0.01 - 5 << " 0 0\n";
        }
        Run.Write(QStringLiteral("Data.txt"), Text.str());
    }
    const std::string DialogTitle =
        Shell::TitleFromExecutablePath(QString::fromStdString(XClient::DefaultExecutable()))
            .toStdString();
    ASSERT_TRUE(Run.Start());
    XClient::TDisplay& Display = Run.Display;
    XClient::TProgram& Program = Run.Program();
    const auto Control = &Run.Control;

    Display.Click(*Control, LoadX, LoadY);
    const auto Dialog = Display.WaitForWindow(DialogTitle, Program.Pid(), 30s);
    ASSERT_TRUE(Dialog) << "no progress dialog";

    const XClient::TImage AtClose = Display.Grab(*Dialog);
    Display.Close(*Control);
    // The program has taken the close when the dialog shows more of the file read.
    EXPECT_TRUE(XClient::WaitUntil(
        [&] { return !Program.Running() || Display.Grab(*Dialog).Pixels != AtClose.Pixels; }, 60s))
        << "the load stood still";
    EXPECT_TRUE(Program.Running()) << "the program ended during the load";
    EXPECT_TRUE(Display.IsShown(*Dialog));
    EXPECT_TRUE(Display.IsShown(*Control));

    Display.Close(*Dialog);
    EXPECT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Dialog); }, 30s))
        << "the dialog stayed";
    EXPECT_TRUE(Program.Running());

    Display.Close(*Control);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}
