// The real program, paused on a file named on the command line: twenty frames forward
// and twenty back leave the world as it was, in the image and in the saved scene; so do
// "Clear" and Ctrl+Z.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

const std::string VisualizerTitle = "Визуализатор";
const std::string ControlTitle = "Управляющее окно";
// The middle of "Clear" in the control window.
constexpr int ClearX = 280 + 81 / 2;
constexpr int ClearY = 208 + 17 / 2;

std::string ReadFile(const QString& Path) {
    std::ifstream File(Path.toStdString(), std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Ctrl+S in the visualizer and Return in its dialog, which offers Data.txt in the
// program's folder; the file's text once it is written.
std::string SaveScene(XClient::TDisplay& Display, XClient::TProgram& Program,
                      XClient::TWindow Visualizer, const QString& Folder) {
    const QString Saved = QDir(Folder).filePath("Data.txt");
    QFile::remove(Saved);
    // A click on empty space above the box gives the view the keyboard back.
    Display.Click(Visualizer, 300, 20);
    EXPECT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(Visualizer); }, 10s));
    Display.PressKey("s", false, true);
    const auto Dialog = Display.WaitForWindow("Save scene as\u2026", Program.Pid(), 20s);
    if (!Dialog) {
        ADD_FAILURE() << "no save dialog after Ctrl+S";
        return {};
    }
    EXPECT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Dialog); }, 10s));
    Display.PressKey("Return");
    EXPECT_TRUE(XClient::WaitUntil([&] { return QFile::exists(Saved); }, 20s));
    EXPECT_TRUE(XClient::WaitUntil([&] { return !Display.IsShown(*Dialog); }, 10s));
    return ReadFile(Saved);
}

TEST(HistoryProgram, TwentyFramesForwardAndBackLeaveTheSceneAsOpened) {
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    // Three balls on their way into each other and the walls.
    std::ofstream(QDir(Folder.path()).filePath("scene.txt").toStdString())
        << "20 0.5 1 1 0 0 -2 1 -0.05 0.02\n"
           "16 0.4 2 0 1 0 1.5 1 0.05 -0.03\n"
           "12 0.3 1 0 0 1 0 -3 0 -0.04\n";
    XClient::TDisplay Display;
    XClient::TProgram Program = XClient::TProgram::StartWithArguments(Folder.path().toStdString(),
                                                                      {"--paused", "scene.txt"});
    const auto Visualizer = Display.WaitForWindow(VisualizerTitle, Program.Pid(), 30s);
    ASSERT_TRUE(Visualizer);
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Visualizer); }, 10s));
    // Wait for the balls: the outline alone is drawn before the file is opened.
    const std::optional<XClient::TImage> Shown =
        XClient::WaitForOtherImage(Display, *Visualizer, Display.Grab(*Visualizer), 20s);
    ASSERT_TRUE(Shown);
    const XClient::TImage Opened = *Shown;
    const std::string AsOpened = SaveScene(Display, Program, *Visualizer, Folder.path());
    ASSERT_FALSE(AsOpened.empty());

    for (int Frame = 0; Frame < 20; ++Frame) {
        Display.PressKey("n");
    }
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels != Opened.Pixels; }, 10s))
        << "the steps forward moved nothing";
    for (int Frame = 0; Frame < 20; ++Frame) {
        Display.PressKey(Frame % 2 == 0 ? "Left" : "b");
    }
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels == Opened.Pixels; }, 10s))
        << "the image after going back is not the one first drawn";
    EXPECT_EQ(SaveScene(Display, Program, *Visualizer, Folder.path()), AsOpened);

    const auto Control = Display.FindWindow(ControlTitle, Program.Pid());
    ASSERT_TRUE(Control);
    Display.Raise(*Control);
    Display.Click(*Control, ClearX, ClearY);
    // The visualizer on top again, so that its image is not covered; the keys stay with
    // the control window.
    Display.Raise(*Visualizer);
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels != Opened.Pixels; }, 10s))
        << "Clear did not clear";
    ASSERT_TRUE(XClient::WaitUntil([&] { return Display.HasInputFocus(*Control); }, 10s));
    Display.PressKey("z", false, true);
    EXPECT_TRUE(
        XClient::WaitUntil([&] { return Display.Grab(*Visualizer).Pixels == Opened.Pixels; }, 10s))
        << "Ctrl+Z did not bring the balls back";
    EXPECT_EQ(SaveScene(Display, Program, *Visualizer, Folder.path()), AsOpened);

    Display.Close(*Visualizer);
    EXPECT_EQ(Program.WaitForExit(30s), 0);
}

}  // namespace
