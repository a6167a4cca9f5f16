/*
 * Runs a program directly, with no shell between, keeps its two output streams apart, and reports
 * failures in the returned values instead of throwing.
 */
#include "CommandLine.h"

#include <QFile>
#include <QProcess>

CommandResult RunCommand(const QString& Program, const QStringList& Arguments) {
    CommandResult Result;
    QProcess Process;
    Process.start(Program, Arguments);
    if (!Process.waitForStarted()) {
        Result.Errors = ("cannot start " + Program + ": " + Process.errorString()).toUtf8();
        return Result;
    }
    // A tool that reads its standard input sees the end at once instead of waiting.
    Process.closeWriteChannel();
    if (!Process.waitForFinished(120000)) {
        Process.kill();
        Process.waitForFinished();
        Result.Errors = (Program + " did not end within two minutes").toUtf8();
        return Result;
    }
    Result.Output = Process.readAllStandardOutput();
    Result.Errors = Process.readAllStandardError();
    // A crashed program keeps ExitCode -1, though its output is still returned.
    if (Process.exitStatus() == QProcess::NormalExit)
        Result.ExitCode = Process.exitCode();
    return Result;
}

QByteArray ReadWholeFile(const QString& Path) {
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return File.readAll();
}
