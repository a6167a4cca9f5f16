#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <optional>

namespace CommandLine {

namespace {

QString ProgramName(const QStringList& Arguments) {
    const QString Name = Arguments.isEmpty() ? QString() : QFileInfo(Arguments.first()).fileName();
    return Name.isEmpty() ? QStringLiteral("ballbox") : Name;
}

QString Usage(const QString& Program) {
    return QStringLiteral(
               "Usage: %1 [options] [FILE]\n"
               "       %1 --batch --frames N [--load FILE] [--save FILE] [--stats FILE] "
               "[options]\n")
        .arg(Program);
}

// The options, each in the help in this order.
struct TOptions {
    QCommandLineOption Help{{"h", "help"}, "Shows this help and exits."};
    QCommandLineOption Version{{"v", "version"}, "Shows the version and exits."};
    QCommandLineOption Paused{"paused", "Start with the world paused."};
    QCommandLineOption HistoryMemory{
        "history-memory", "Memory kept for going back in time, in MiB (512; 0: none).", "MIB"};
    QCommandLineOption Batch{"batch", "Run without windows (no display, no OpenGL)."};
    QCommandLineOption Frames{"frames", "Batch: run N frame passes (0 or more).", "N"};
    QCommandLineOption Load{"load", "Batch: load the balls of a ball file first.", "FILE"};
    QCommandLineOption Save{"save", "Batch: save the scene to FILE after the last frame.", "FILE"};
    QCommandLineOption Stats{"stats", "Batch: write a CSV row of statistics per frame.", "FILE"};
    QCommandLineOption Gravity{"gravity", "Batch: gravity (9.81 at start).", "V"};
    QCommandLineOption Losses{"losses", "Batch: losses factor (1 at start).", "V"};
    QCommandLineOption OffsetX{"offset-x", "Batch: offset X (0.05 at start).", "V"};
    QCommandLineOption OffsetY{"offset-y", "Batch: offset Y (0.05 at start).", "V"};
    QCommandLineOption Simple{"simple",
                              "Batch: simple reversal instead of the mass-weighted response."};

    void AddTo(QCommandLineParser& Parser) const {
        for (const QCommandLineOption* Option :
             {&Help, &Version, &Paused, &HistoryMemory, &Batch, &Frames, &Load, &Save, &Stats,
              &Gravity, &Losses, &OffsetX, &OffsetY, &Simple}) {
            Parser.addOption(*Option);
        }
    }
    // The options that only the batch mode takes.
    std::array<const QCommandLineOption*, 9> BatchOnly() const {
        return {&Frames, &Load, &Save, &Stats, &Gravity, &Losses, &OffsetX, &OffsetY, &Simple};
    }
};

QString Dashed(const QCommandLineOption& Option) {
    return QStringLiteral("--") + Option.names().constLast();
}

// The error line followed by the usage.
TRequest Error(const QString& Program, const QString& Message) {
    TRequest Request;
    Request.Mode = TMode::Error;
    Request.Text = QStringLiteral("%1: %2\n%3Try '%1 --help' for more information.\n")
                       .arg(Program, Message, Usage(Program));
    return Request;
}

QString HelpText(const QCommandLineParser& Parser, const QString& Program) {
    QString Options = Parser.helpText();
    Options.remove(0, Options.indexOf(QLatin1Char('\n')) + 1);  // Qt's own usage line
    return Usage(Program) + Options;
}

// Reads the batch options; an error names the option and its text.
std::optional<QString> ReadBatch(const QCommandLineParser& Parser, const TOptions& Options,
                                 Batch::TBatchOptions& Batch) {
    if (!Parser.isSet(Options.Frames)) {
        return QStringLiteral("--batch needs --frames N");
    }
    const QString FramesText = Parser.value(Options.Frames);
    const std::optional<std::int64_t> Frames = ParseCount(FramesText);
    if (!Frames) {
        return QStringLiteral("--frames: '%1' is not a whole number of 0 or more").arg(FramesText);
    }
    Batch.Frames = *Frames;
    for (const auto& [Option, Field] :
         {std::pair{&Options.Gravity, &Batch.Gravity}, std::pair{&Options.Losses, &Batch.Losses},
          std::pair{&Options.OffsetX, &Batch.OffsetX},
          std::pair{&Options.OffsetY, &Batch.OffsetY}}) {
        if (!Parser.isSet(*Option)) {
            continue;
        }
        const QString Text = Parser.value(*Option);
        *Field = ParseReal(Text);
        if (!*Field) {
            return QStringLiteral("%1: '%2' is not a number (write it with a point: 2.5)")
                .arg(Dashed(*Option), Text);
        }
    }
    for (const auto& [Option, Field] :
         {std::pair{&Options.Load, &Batch.Load}, std::pair{&Options.Save, &Batch.Save},
          std::pair{&Options.Stats, &Batch.Stats}}) {
        if (Parser.isSet(*Option)) {
            *Field = QFile::encodeName(Parser.value(*Option)).toStdString();
        }
    }
    Batch.Simple = Parser.isSet(Options.Simple);
    return std::nullopt;
}

}  // namespace

TRequest Parse(const QStringList& Arguments) {
    const QString Program = ProgramName(Arguments);
    const TOptions Options;
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral(
        "Balls fall, bounce and collide in a box.\n"
        "With FILE, the balls of that ball file are added once both windows are up.\n"
        "With --batch, the scene runs without windows and without a display."));
    Options.AddTo(Parser);
    Parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A ball file to open in the windows."),
                                 QStringLiteral("[FILE]"));
    if (!Parser.parse(Arguments)) {
        return Error(Program, Parser.errorText());
    }
    TRequest Request;
    if (Parser.isSet(Options.Help)) {
        Request.Mode = TMode::Help;
        Request.Text = HelpText(Parser, Program);
        return Request;
    }
    if (Parser.isSet(Options.Version)) {
        Request.Mode = TMode::Version;
        Request.Text =
            Program + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return Request;
    }
    const QStringList Files = Parser.positionalArguments();
    if (Parser.isSet(Options.Batch)) {
        if (!Files.isEmpty()) {
            return Error(
                Program,
                QStringLiteral("--batch opens no FILE ('%1'); use --load FILE").arg(Files.first()));
        }
        for (const QCommandLineOption* Option : {&Options.Paused, &Options.HistoryMemory}) {
            if (Parser.isSet(*Option)) {
                return Error(
                    Program,
                    QStringLiteral("%1 is for the windows, not for --batch").arg(Dashed(*Option)));
            }
        }
        Request.Mode = TMode::Batch;
        if (const std::optional<QString> Message = ReadBatch(Parser, Options, Request.Batch)) {
            return Error(Program, *Message);
        }
        return Request;
    }
    for (const QCommandLineOption* Option : Options.BatchOnly()) {
        if (Parser.isSet(*Option)) {
            return Error(Program, QStringLiteral("%1 needs --batch").arg(Dashed(*Option)));
        }
    }
    if (Files.size() > 1) {
        return Error(
            Program,
            QStringLiteral("only one FILE can be opened ('%1' is one too many)").arg(Files.at(1)));
    }
    Request.File = Files.value(0);
    Request.Paused = Parser.isSet(Options.Paused);
    if (Parser.isSet(Options.HistoryMemory)) {
        const QString Text = Parser.value(Options.HistoryMemory);
        const std::optional<std::int64_t> MiB = ParseCount(Text);
        if (!MiB || *MiB > MaxHistoryMiB) {
            return Error(Program, QStringLiteral("--history-memory: '%1' is not a number of MiB "
                                                 "from 0 to %2")
                                      .arg(Text)
                                      .arg(MaxHistoryMiB));
        }
        Request.HistoryMiB = *MiB;
    }
    return Request;
}

bool MayHoldToolkitOptions(const QStringList& Arguments) {
    static const QRegularExpression SingleDashWord(QStringLiteral("^-[a-z]{2,}$"));
    for (qsizetype Index = 1; Index < Arguments.size(); ++Index) {
        if (Arguments.at(Index) == QLatin1String("--")) {
            return false;
        }
        if (SingleDashWord.match(Arguments.at(Index)).hasMatch()) {
            return true;
        }
    }
    return false;
}

int ExitStatus(TMode Mode) {
    return Mode == TMode::Error ? 2 : 0;
}

std::optional<double> ParseReal(const QString& Text) {
    static const QRegularExpression Form(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!Form.match(Text).hasMatch()) {
        return std::nullopt;
    }
    const std::string Latin = Text.toStdString();
    const char* Begin = Latin.data() + (Latin.front() == '+' ? 1 : 0);
    double Value = 0;
    const auto [End, Error] = std::from_chars(Begin, Latin.data() + Latin.size(), Value);
    if (Error != std::errc{} || End != Latin.data() + Latin.size()) {
        return std::nullopt;
    }
    return Value;
}

std::optional<std::int64_t> ParseCount(const QString& Text) {
    static const QRegularExpression Digits(QStringLiteral("^[0-9]+$"));
    if (!Digits.match(Text).hasMatch()) {
        return std::nullopt;
    }
    const std::string Latin = Text.toStdString();
    std::int64_t Value = 0;
    const auto [End, Error] = std::from_chars(Latin.data(), Latin.data() + Latin.size(), Value);
    if (Error != std::errc{} || End != Latin.data() + Latin.size()) {
        return std::nullopt;
    }
    return Value;
}

}  // namespace CommandLine
