/*
 * Runs the program under test in a temporary folder and hands its two windows to the test. Input
 * files are written into that folder, Start launches the process there and looks its windows up by
 * title and process id, and the ids it stores are what later calls on Display work with. Start has
 * to succeed before VisualizerActive has a window to ask about.
 */
#include "RunningProgram.h"

#include <QDir>

#include <chrono>
#include <fstream>

namespace XClient {

using namespace std::chrono_literals;

namespace {
// Long enough for a start of the sanitizer build on a busy machine.
constexpr auto WindowsTimeout = 60s;
}  // namespace

void TRunningProgram::Write(const QString& Name, const std::string& Text) const {
    std::ofstream(FilePath(Name).toStdString(), std::ios::binary) << Text;
}

QString TRunningProgram::FilePath(const QString& Name) const {
    return QDir(Dir.path()).filePath(Name);
}

testing::AssertionResult TRunningProgram::Start(const std::vector<std::string>& Arguments) {
    if (!Dir.isValid()) {
        return testing::AssertionFailure() << "no folder for the program";
    }
    // The process id keeps a window of the same title in another process from being taken. Each
    // wait has its own 60 s, so a failed start can take two minutes.
    Started.emplace(TProgram::StartWithArguments(Dir.path().toStdString(), Arguments));
    const auto ControlWindow = Display.WaitForWindow(ControlTitle, Started->Pid(), WindowsTimeout);
    const auto VisualizerWindow =
        Display.WaitForWindow(VisualizerTitle, Started->Pid(), WindowsTimeout);
    if (!ControlWindow || !VisualizerWindow) {
        return testing::AssertionFailure() << (ControlWindow ? "" : "no control window ")
                                           << (VisualizerWindow ? "" : "no visualizer window");
    }
    // The ids are stored only when both windows were found.
    Control = *ControlWindow;
    Visualizer = *VisualizerWindow;
    return testing::AssertionSuccess();
}

testing::AssertionResult TRunningProgram::VisualizerActive() {
    if (WaitUntil([this] { return Display.HasInputFocus(Visualizer); }, WindowsTimeout)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the visualizer did not get the input focus";
}

std::optional<TImage> WaitForOtherImage(TDisplay& Display, TWindow Window, const TImage& Than,
                                        std::chrono::milliseconds Timeout) {
    TImage Shown;
    if (!WaitUntil(
            [&] {
                // Shown keeps the very image that passed the comparison, so no later grab can
                // differ from what was tested.
                Shown = Display.Grab(Window);
                return Shown.Pixels != Than.Pixels;
            },
            Timeout)) {
        return std::nullopt;
    }
    return Shown;
}

}  // namespace XClient
