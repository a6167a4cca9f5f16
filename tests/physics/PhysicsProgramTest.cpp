// The real program under X, started with the realistic model on its command line: F3
// opens and closes the Physics window, and the program ends cleanly with it made.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

TEST(PhysicsProgram, F3OpensAndClosesThePhysicsWindow) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    XClient::TDisplay Display;
    XClient::TProgram Program = XClient::TProgram::StartWithArguments(
        Folder.path().toStdString(), {"--collisions", "realistic", "--restitution", "0.5"});
    const auto Visualizer = Display.WaitForWindow("Визуализатор", Program.Pid(), 30s);
    ASSERT_TRUE(Visualizer);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Visualizer); }, 10s));
    EXPECT_FALSE(Display.FindWindow("Physics", Program.Pid())) << "made at start";

    Display.PressKey("F3");
    const auto Physics = Display.WaitForWindow("Physics", Program.Pid(), 10s);
    ASSERT_TRUE(Physics) << "F3 in the visualizer";
    EXPECT_TRUE(Display.IsShown(*Physics));
    EXPECT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Physics); }, 10s));
    Display.PressKey("F3");
    EXPECT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Physics); }, 10s))
        << "F3 in the Physics window";

    Display.Close(*Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

}  // namespace
