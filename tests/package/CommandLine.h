// Runs a command line tool and gives back what it printed, for the package checks.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CommandResult {
    int ExitCode = -1;
    QByteArray Output;  // standard output
    QByteArray Errors;  // standard error
};

// Runs Program with Arguments and waits for it (at most two minutes). A program that
// cannot be started or does not end gives ExitCode -1 and says why in Errors.
CommandResult RunCommand(const QString& Program, const QStringList& Arguments);

// Reads a whole file; an empty array when it cannot be read.
QByteArray ReadWholeFile(const QString& Path);
