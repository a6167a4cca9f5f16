// The real program started in a fresh folder of its own, as the tests of whole runs
// need it: up with both its windows.
//
//   XClient::TRunningProgram Run;
//   Run.Write("Data.txt", "20 0.2 1 1 1 1 0 0 0 0\n");
//   ASSERT_TRUE(Run.Start());
//   ASSERT_TRUE(Run.VisualizerActive());
//   Run.Display.Click(Run.Control, 40, 20);
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "XClient.h"

namespace XClient {

// The titles of the program's two windows.
inline const std::string VisualizerTitle = "Визуализатор";
inline const std::string ControlTitle = "Управляющее окно";

class TRunningProgram {
public:
    // Writes a file of the program's folder, byte for byte, before or after the start.
    void Write(const QString& Name, const std::string& Text) const;
    QString Folder() const { return Dir.path(); }
    QString FilePath(const QString& Name) const;

    // Starts the program with Arguments in the folder and waits until both its windows
    // are shown.
    testing::AssertionResult Start(const std::vector<std::string>& Arguments = {});
    // Waits until the visualizer holds the input focus, as after every start.
    testing::AssertionResult VisualizerActive();

    TProgram& Program() { return *Started; }
    int Pid() const { return Started ? Started->Pid() : 0; }

    TDisplay Display;
    TWindow Control = 0;
    TWindow Visualizer = 0;

private:
    QTemporaryDir Dir;
    std::optional<TProgram> Started;
};

// Waits until Window shows an image other than Than and returns it; nothing after Timeout.
std::optional<TImage> WaitForOtherImage(TDisplay& Display, TWindow Window, const TImage& Than,
                                        std::chrono::milliseconds Timeout);

}  // namespace XClient
