// Program entry: the floating-point environment, the command line, then the two windows
// and the event loop, or the batch mode with no display at all.
#include <QApplication>
#include <QStringList>

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "Application.h"
#include "BallFileActions.h"
#include "BatchRun.h"
#include "CommandLine.h"
#include "MeasurementsSwitch.h"
#include "Shell.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"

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
    BallFiles::InstallBallFileActions(Form1);
    BallFiles::InstallBallFileActions(Form2);
    if (Request.Paused) {
        Form1->SetPaused(true);
    }
    // F2 in either window opens the Measurements window.
    auto MeasurementsKey = std::make_unique<Measurements::TMeasurementsSwitch>(
        Form1, std::initializer_list<QWidget*>{Form1, Form2});
    QMetaObject::invokeMethod(qApp, &ShowMainWindow, Qt::QueuedConnection);
    if (!Request.File.isEmpty()) {
        BallFiles::OpenWhenUp(Request.File);
    }
    QApplication::exec();
    MeasurementsKey.reset();  // the windows go newest first
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList Arguments;
    for (int Index = 0; Index < argc; ++Index) {
        Arguments.append(QString::fromLocal8Bit(argv[Index]));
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
    return Batch::RunBatch(Request.Batch, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}

int RunWithWindows(int argc, char** argv, CommandLine::TRequest Request) {
    Shell::TApplication Application(argc, argv);
    if (Request.Mode == CommandLine::TMode::Error) {
        // Read again without the toolkit's own options, which the application took out.
        Request = CommandLine::Parse(QCoreApplication::arguments());
        if (Request.Mode != CommandLine::TMode::Windows) {
            return Answer(Request);
        }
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
            if (CommandLine::MayHoldToolkitOptions(Arguments)) {
                return RunWithWindows(argc, argv, Request);
            }
            return Answer(Request);
        case CommandLine::TMode::Help:
        case CommandLine::TMode::Version:
            break;
    }
    return Answer(Request);
}
