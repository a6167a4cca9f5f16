// Program entry: the floating-point environment, the command line, then the two windows
// and the event loop, or the batch mode with no display at all.
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>

#include "Application.h"
#include "BallEngine.h"
#include "BallFileActions.h"
#include "BatchRun.h"
#include "CommandLine.h"
#include "Display.h"
#include "ExamplesMenu.h"
#include "FileName.h"
#include "HistoryEntries.h"
#include "KeysSheet.h"
#include "MeasurementsSwitch.h"
#include "PhysicsChoice.h"
#include "PhysicsSwitch.h"
#include "Shell.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ViewImage.h"
#include "ViewRecording.h"

namespace {

// The event loop's first task: the main window comes up in front and active.
void ShowMainWindow() {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
}

int RunWindows(const CommandLine::TRequest& Request) {
    Shell::Initialize();
    History::ProgramHistory().SetBudget(static_cast<std::size_t>(Request.HistoryMiB) << 20);
    Form1 = new TForm1();  // its creation handler runs inside
    Form2 = new TForm2();  // shows itself
    BallEngine::ApplyPhysicsChoice(Request.Batch.Physics);
    BallFiles::InstallBallFileActions(Form1);
    BallFiles::InstallBallFileActions(Form2);
    if (Request.Paused) {
        Form1->SetPaused(true);
    }
    if (Request.FastDrawing) {
        Form1->SetFastDrawing(true);
    }
    // F2 in either window opens the Measurements window.
    auto MeasurementsKey = std::make_unique<Measurements::TMeasurementsSwitch>(
        Form1, std::initializer_list<QWidget*>{Form1, Form2});
    // F1 in any window opens the sheet of keys and mouse actions.
    auto HelpKey = std::make_unique<Help::THelpKey>(Form1);
    // The visualizer's context menu, after its own study entries: first the timeline
    // strip (L) and undo, then the other windows and files.
    Timeline::InstallHistoryEntries(Form1);
    Form1->AddMenuEntries({MeasurementsKey->MenuEntry(Form1)});
    Form1->AddMenuEntries(BallFiles::BallFileMenuEntries(Form1));
    Form1->AddMenuEntries({BallFiles::ExamplesMenuEntry(Form1)});
    // F12 saves the view's image.
    Pictures::InstallImageKey(Form1, {Form1, Form2});
    // Ctrl+R in any window records the view; closing the program ends the file.
    auto Recorder = std::make_unique<Pictures::TViewRecorder>(Form1);
    Form1->AddMenuEntries({Pictures::ImageMenuEntry(Form1), Recorder->MenuEntry()});
    Form1->AddMenuEntries({HelpKey->MenuEntry(Form1)});
    // F3 in any window opens the Physics window.
    auto PhysicsKey = std::make_unique<Physics::TPhysicsSwitch>(Form1);
    BallFiles::AlsoAfterSceneOpen(PhysicsKey.get(), [Key = PhysicsKey.get()] { Key->Refresh(); });
    QMetaObject::invokeMethod(qApp, &ShowMainWindow, Qt::QueuedConnection);
    if (!Request.File.isEmpty()) {
        BallFiles::OpenWhenUp(Request.File, [Physics = Request.Batch.Physics] {
            BallEngine::ApplyPhysicsChoice(Physics);
        });
    }
    QApplication::exec();
    Recorder.reset();
    PhysicsKey.reset();  // the windows go newest first
    HelpKey.reset();
    MeasurementsKey.reset();
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList Arguments;
    for (int Index = 0; Index < argc; ++Index) {
        Arguments.append(Shell::FileNameText(argv[Index]));
    }
    return Arguments;
}

// Help, version and errors: no application object, no display.
int Answer(const CommandLine::TRequest& Request) {
    std::ostream& Out = Request.Mode == CommandLine::TMode::Error ? std::cerr : std::cout;
    Out << Request.Text.toStdString() << std::flush;
    return CommandLine::ExitStatus(Request.Mode);
}

int RunBatch(int argc, char** argv, const CommandLine::TRequest& Request) {
    QCoreApplication Application(argc, argv);
    Batch::TBatchOptions Options = Request.Batch;
    Options.Program = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    return Batch::RunBatch(Options, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}

// The application object takes the toolkit's own options out of argv. Without a display
// the program says so in one line instead of the toolkit's abort.
int RunWithWindows(int argc, char** argv, const CommandLine::TRequest& Request) {
    const QStringList Arguments = ArgumentsOf(argc, argv);
    const QString Program = QFileInfo(Arguments.value(0)).fileName();
    const Shell::TDisplaySettings Display = Shell::ReadDisplaySettings(Arguments);
    if (const std::optional<QString> Problem = Shell::MissingDisplay(Display)) {
        std::cerr << Shell::NoDisplayLine(Program, *Problem).toLocal8Bit().constData() << '\n';
        return 1;
    }
    std::optional<Shell::TApplication> Application;
    {
        const Shell::TDisplayWatch Watch(Program, Display);
        Application.emplace(argc, argv);
    }
    return Shell::RunProgram([&Request] { return RunWindows(Request); });
}

}  // namespace

int main(int argc, char** argv) {
    Shell::FixFloatingPointEnvironment();
    // A save that runs into the process's file size limit fails with an error, which is
    // reported, instead of ending the program halfway through the file.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationVersion(QStringLiteral(BALLBOX_VERSION));
    const QStringList Arguments = ArgumentsOf(argc, argv);
    const CommandLine::TRequest Request = CommandLine::Parse(Arguments);
    switch (Request.Mode) {
        case CommandLine::TMode::Windows:
            return RunWithWindows(argc, argv, Request);
        case CommandLine::TMode::Batch:
            return RunBatch(argc, argv, Request);
        case CommandLine::TMode::Error:
        case CommandLine::TMode::Help:
        case CommandLine::TMode::Version:
        case CommandLine::TMode::Examples:
            break;
    }
    return Answer(Request);
}
