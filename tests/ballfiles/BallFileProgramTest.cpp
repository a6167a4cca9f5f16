// The real program under X: a ball file named on the command line is opened once both
// windows are up, Ctrl+S saves it back through the dialog, and a file that cannot be
// read is reported in the error box while the program goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

using XClient::ControlTitle;
using XClient::VisualizerTitle;

std::string ReadFile(const QString& Path) {
    std::ifstream File(Path.toStdString(), std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// The first six values of each record (polygons, radius, weight, colour): the frames
// running meanwhile change only the other four.
std::vector<std::string> FixedValues(const std::string& Text) {
    std::vector<std::string> Values;
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);) {
        std::istringstream Words(Line);
        std::string Kept;
        for (int Index = 0; Index < 6; ++Index) {
            std::string Word;
            Words >> Word;
            Kept += Word + ' ';
        }
        Values.push_back(Kept);
    }
    return Values;
}

// The first window of the program that is neither of its two windows: a box.
std::optional<XClient::TWindow> WaitForBox(XClient::TDisplay& Display, int Pid) {
    std::optional<XClient::TWindow> Box;
    XClient::WaitUntil(
        [&] {
            for (const XClient::TWindow Window : Display.TopLevelWindows(Pid)) {
                const std::string Title = Display.Title(Window);
                if (Title != VisualizerTitle && Title != ControlTitle && Display.IsShown(Window)) {
                    Box = Window;
                    return true;
                }
            }
            return false;
        },
        30s);
    return Box;
}

TEST(BallFileProgram, AFileOnTheCommandLineIsOpenedAndCtrlSSavesItsBallsBack) {
    const std::string Scene =
        "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n12 0.25 2.0 0.0 0.5 1.0 2.0 -1.0 0.0 0.02\n";
    XClient::TRunningProgram Run;
    Run.Write(QStringLiteral("scene.txt"), Scene);
    ASSERT_TRUE(Run.Start({"scene.txt"}));
    ASSERT_TRUE(Run.VisualizerActive());
    XClient::TDisplay& Display = Run.Display;
    XClient::TProgram& Program = Run.Program();

    Display.PressKey("s", false, true);
    const auto Dialog = Display.WaitForWindow("Save scene as\u2026", Program.Pid(), 60s);
    ASSERT_TRUE(Dialog) << "no save dialog after Ctrl+S";
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Dialog); }, 60s));
    Display.PressKey("Return");  // the name it offers: Data.txt in the current folder
    const QString Saved = Run.FilePath(QStringLiteral("Data.txt"));
    ASSERT_TRUE(XClient::WaitUntil([&] { return QFile::exists(Saved); }, 60s));
    EXPECT_EQ(FixedValues(ReadFile(Saved)), FixedValues(Scene));

    Display.Close(Run.Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

TEST(BallFileProgram, AFileThatCannotBeOpenedShowsTheErrorBoxAndTheProgramGoesOn) {
    XClient::TRunningProgram Run;
    ASSERT_TRUE(Run.Start({"missing.txt"}));
    XClient::TDisplay& Display = Run.Display;
    XClient::TProgram& Program = Run.Program();
    const auto Box = WaitForBox(Display, Program.Pid());
    ASSERT_TRUE(Box) << "no error box";
    // The box is captioned with the application's title, the program's name.
    EXPECT_EQ(QString::fromStdString(Display.Title(*Box)).toLower(), "ballbox");
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Box); }, 60s));
    Display.PressKey("Return");
    ASSERT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Box); }, 60s));
    EXPECT_TRUE(Program.Running());
    Display.Close(Run.Control);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

}  // namespace
