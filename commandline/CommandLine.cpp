/*
 * Turns the argument list into one TRequest that says which mode to run and with what settings, or
 * which text to show. Parse first drops the options meant for the GUI toolkit, lets
 * QCommandLineParser split the rest, and then has the Read helpers check each value and fill the
 * request. Those helpers share a convention: an empty optional means success, and a string is the
 * error message, which the caller wraps into a request of mode Error. Nothing here prints, exits
 * or opens a window, so the caller must act on Mode. The first problem found ends the reading, so
 * the order of the checks decides which message the user sees.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "Examples.h"
#include "FileName.h"
#include "VideoEncoder.h"

namespace CommandLine {

namespace {

// The file name part of the first argument, so "/usr/bin/ballbox" gives "ballbox". An empty list,
// or a first argument that ends in a slash, leaves no name and falls back to the fixed one.
QString ProgramName(const QStringList& Arguments) {
    const QString Name = Arguments.isEmpty() ? QString() : QFileInfo(Arguments.first()).fileName();
    return Name.isEmpty() ? QStringLiteral("ballbox") : Name;
}

// Both %1 marks take the same program name. The text ends in a newline because Error and HelpText
// put more text directly after it.
QString Usage(const QString& Program) {
    return QStringLiteral(
               "Usage: %1 [options] [FILE]\n"
               "       %1 --batch --frames N [--load FILE] [--save FILE] [--stats FILE] "
               "[options]\n")
        .arg(Program);
}

// The options, each in the help in this order.
struct TOptions {
    // The longer name stands last in the list, and Dashed relies on that when it builds the name
    // shown in messages.
    QCommandLineOption Help{{"h", "help"}, "Shows this help and exits."};
    QCommandLineOption Version{{"v", "version"}, "Shows the version and exits."};
    QCommandLineOption Paused{"paused", "Start with the world paused."};
    QCommandLineOption HistoryMemory{
        "history-memory", "Memory kept for going back in time, in MiB (512; 0: none).", "MIB"};
    QCommandLineOption Drawing{"drawing",
                               "How the window draws the balls: normal (one GL context, the "
                               "default) or fast (several on threads, the same pixels).",
                               "HOW"};
    QCommandLineOption Batch{"batch", "Run without windows and without a display."};
    QCommandLineOption Frames{"frames", "Batch: run N frame passes (0 or more).", "N"};
    QCommandLineOption Load{"load", "Batch: open a ball file or a scene file first.", "FILE"};
    QCommandLineOption Save{
        "save", "Batch: save the balls to FILE after the last frame (a scene file if .ballscene).",
        "FILE"};
    QCommandLineOption Stats{"stats", "Batch: write a CSV row of statistics per frame.", "FILE"};
    QCommandLineOption Trajectories{
        "trajectories",
        "Batch: write a CSV row per ball per frame (frame, ball, x, y, speeds), from frame 0.",
        "FILE"};
    QCommandLineOption Gravity{"gravity", "Batch: gravity (9.81 at start).", "V"};
    QCommandLineOption Losses{"losses", "Batch: losses factor (1 at start).", "V"};
    QCommandLineOption OffsetX{"offset-x", "Batch: offset X (0.05 at start).", "V"};
    QCommandLineOption OffsetY{"offset-y", "Batch: offset Y (0.05 at start).", "V"};
    QCommandLineOption Simple{"simple",
                              "Batch: simple reversal instead of the mass-weighted response."};
    QCommandLineOption Collisions{
        "collisions", "The collision model: original (at start) or realistic.", "MODEL"};
    QCommandLineOption Restitution{
        "restitution", "Realistic model: restitution of ball contacts (1 at start).", "E"};
    QCommandLineOption WallRestitution{
        "wall-restitution", "Realistic model: restitution of the four walls (1 at start).", "E"};
    // The view drawn offscreen.
    QCommandLineOption Image{"image", "Batch: draw the last frame as a PNG image.", "FILE"};
    QCommandLineOption Video{
        "video", "Batch: draw every frame into an MP4 (H.264) or WebM (VP9) video.", "FILE"};
    QCommandLineOption Every{
        "every", "Batch: the video and the trajectories take every K-th frame (1).", "K"};
    QCommandLineOption Size{"size", "Batch: the side of the square view drawn, in pixels (600).",
                            "N"};
    QCommandLineOption Wire{"wire", "Batch: draw the balls as wire spheres."};
    QCommandLineOption NoLighting{"no-lighting", "Batch: draw the balls unlit, in flat colours."};
    // The example scenes.
    QCommandLineOption Examples{"examples", "Lists the example scenes and exits."};
    QCommandLineOption Example{
        "example", "Opens the example scene NAME (with --batch, in place of --load).", "NAME"};

    // An option that is a member but is not added here or through ViewOptions stays unknown to the
    // parser, and giving it on the command line is then an error. The view's options come last in
    // the help because they are added after the others.
    void AddTo(QCommandLineParser& Parser) const {
        for (const QCommandLineOption* Option :
             {&Help,       &Version,     &Paused,          &HistoryMemory,
              &Drawing,    &Batch,       &Frames,          &Load,
              &Save,       &Stats,       &Trajectories,    &Gravity,
              &Losses,     &OffsetX,     &OffsetY,         &Simple,
              &Collisions, &Restitution, &WallRestitution, &Examples,
              &Example}) {
            Parser.addOption(*Option);
        }
        for (const QCommandLineOption* Option : ViewOptions()) {
            Parser.addOption(*Option);
        }
    }
    // The options of the view that the batch draws.
    std::array<const QCommandLineOption*, 6> ViewOptions() const {
        // The pointers lead into this object, so it must outlive their use. The array's size has
        // to follow the list: with fewer entries than the size, the rest would be null pointers,
        // which the loops dereference.
        return {&Image, &Video, &Every, &Size, &Wire, &NoLighting};
    }
    // The options that only the batch mode takes.
    std::array<const QCommandLineOption*, 10> BatchOnly() const {
        // Parse refuses these when --batch is absent, so a new option for the batch alone belongs
        // here as well as in AddTo. The collision model, its restitutions and --example are left
        // out because both modes take them.
        return {&Frames,  &Load,   &Save,    &Stats,   &Trajectories,
                &Gravity, &Losses, &OffsetX, &OffsetY, &Simple};
    }
};

// Takes the last of the option's names: {"h", "help"} gives "--help", and an option with one name
// gives that one.
QString Dashed(const QCommandLineOption& Option) {
    return QStringLiteral("--") + Option.names().constLast();
}

// The error line followed by the usage.
TRequest Error(const QString& Program, const QString& Message) {
    TRequest Request;
    Request.Mode = TMode::Error;
    // One arg call with three strings replaces all the marks in a single pass, so a "%1" inside
    // the user's own text in Message is not replaced in turn. Usage ends in a newline, which puts
    // "Try" on its own line.
    Request.Text = QStringLiteral("%1: %2\n%3Try '%1 --help' for more information.\n")
                       .arg(Program, Message, Usage(Program));
    return Request;
}

QString HelpText(const QCommandLineParser& Parser, const QString& Program) {
    QString Options = Parser.helpText();
    // Removes everything up to and including the first newline. Without a newline indexOf gives
    // -1, the count becomes 0 and nothing is removed.
    Options.remove(0, Options.indexOf(QLatin1Char('\n')) + 1);  // Qt's own usage line
    return Usage(Program) + Options;
}

// Always returns a message; the optional type lets the readers return the result directly as their
// own.
std::optional<QString> NotANumber(const QCommandLineOption& Option, const QString& Text) {
    return QStringLiteral("%1: '%2' is not a number (write it with a point: 2.5)")
        .arg(Dashed(Option), Text);
}

// Reads the model and its restitutions, for the batch and the windows alike.
std::optional<QString> ReadPhysics(const QCommandLineParser& Parser, const TOptions& Options,
                                   BallEngine::TPhysicsChoice& Physics) {
    // Without the option the model is left as it was, so a choice not made stays distinct from one
    // that was.
    if (Parser.isSet(Options.Collisions)) {
        const QString Name = Parser.value(Options.Collisions);
        Physics.Model = BallEngine::ModelNamed(Name.toStdString());
        if (!Physics.Model) {
            return QStringLiteral("--collisions: '%1' is neither original nor realistic").arg(Name);
        }
    }
    // Pairs each option with the field it fills, so that both go through the same parsing and the
    // same error. Another real-valued setting of the model needs just one more pair.
    for (const auto& [Option, Field] :
         {std::pair{&Options.Restitution, &Physics.Restitution},
          std::pair{&Options.WallRestitution, &Physics.WallRestitution}}) {
        if (Parser.isSet(*Option)) {
            const QString Text = Parser.value(*Option);
            *Field = ParseReal(Text);
            // Tests whether a number was read, not whether it is zero: "--restitution 0" passes,
            // while "--restitution abc" ends in the error.
            if (!*Field) {
                return NotANumber(*Option, Text);
            }
        }
    }
    return std::nullopt;
}

// Reads the options of the view the batch draws; its settings need a picture to draw.
std::optional<QString> ReadView(const QCommandLineParser& Parser, const TOptions& Options,
                                Batch::TViewOptions& View) {
    // The image and the video are read before everything else here, because the checks below ask
    // the view whether it draws and whether it has a video.
    if (Parser.isSet(Options.Image)) {
        View.Image = Shell::FileNameBytes(Parser.value(Options.Image));
    }
    if (Parser.isSet(Options.Video)) {
        View.Video = Shell::FileNameBytes(Parser.value(Options.Video));
        if (!Recording::IsVideoFileName(*View.Video)) {
            return QStringLiteral("--video: '%1' ends neither in .mp4 nor in .webm")
                .arg(Parser.value(Options.Video));
        }
    }
    // These settings are refused rather than ignored when nothing is drawn, so "--batch --frames
    // 10 --wire" is an error.
    for (const QCommandLineOption* Setting : {&Options.Size, &Options.Wire, &Options.NoLighting}) {
        if (Parser.isSet(*Setting) && !View.Draws()) {
            return QStringLiteral("%1 needs --image or --video").arg(Dashed(*Setting));
        }
    }
    if (Parser.isSet(Options.Every)) {
        const QString Text = Parser.value(Options.Every);
        const std::optional<std::int64_t> Every = ParseCount(Text);
        // The missing output is reported before the bad number: "--every 0" with neither --video
        // nor --trajectories gets this message and not the one about the range.
        if (!View.Video && !Parser.isSet(Options.Trajectories)) {
            return QStringLiteral("--every needs --video or --trajectories");
        }
        // ParseCount gives no negative numbers, so the lower bound only has to catch 0. The value
        // must be at least 1 because it is a step between frames.
        if (!Every || *Every < 1 || *Every > MaxEvery) {
            return QStringLiteral("--every: '%1' is not a whole number from 1 to %2")
                .arg(Text)
                .arg(MaxEvery);
        }
        View.Every = *Every;
    }
    if (Parser.isSet(Options.Size)) {
        const QString Text = Parser.value(Options.Size);
        const std::optional<std::int64_t> Size = ParseCount(Text);
        if (!Size || *Size < 1 || *Size > MaxViewSize) {
            return QStringLiteral("--size: '%1' is not a number of pixels from 1 to %2")
                .arg(Text)
                .arg(MaxViewSize);
        }
        // The cast to int loses nothing, as the check above has limited the value to MaxViewSize,
        // 16384.
        View.Size = static_cast<int>(*Size);
    }
    // Plain flags with no value to check. Lighting is the reverse of its option: it is on unless
    // --no-lighting is given.
    View.Wire = Parser.isSet(Options.Wire);
    View.Lighting = !Parser.isSet(Options.NoLighting);
    return std::nullopt;
}

// Reads the batch options; an error names the option and its text.
std::optional<QString> ReadBatch(const QCommandLineParser& Parser, const TOptions& Options,
                                 Batch::TBatchOptions& Batch) {
    // The one option that a batch run cannot do without, checked first so that its absence is
    // reported before any bad value.
    if (!Parser.isSet(Options.Frames)) {
        return QStringLiteral("--batch needs --frames N");
    }
    const QString FramesText = Parser.value(Options.Frames);
    const std::optional<std::int64_t> Frames = ParseCount(FramesText);
    // An empty result is the error, while a count of 0 is valid and goes on.
    if (!Frames) {
        return QStringLiteral("--frames: '%1' is not a whole number of 0 or more").arg(FramesText);
    }
    Batch.Frames = *Frames;
    // The same table of option and field as in ReadPhysics. An option that is not given leaves its
    // field untouched, and the first text that is no number ends the reading.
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
            return NotANumber(*Option, Text);
        }
    }
    // File names are turned into bytes and stored without a look at the disk, so a missing or
    // unwritable file is not noticed at this point.
    for (const auto& [Option, Field] :
         {std::pair{&Options.Load, &Batch.Load}, std::pair{&Options.Save, &Batch.Save},
          std::pair{&Options.Stats, &Batch.Stats},
          std::pair{&Options.Trajectories, &Batch.Trajectories}}) {
        if (Parser.isSet(*Option)) {
            *Field = Shell::FileNameBytes(Parser.value(*Option));
        }
    }
    Batch.Simple = Parser.isSet(Options.Simple);
    if (const std::optional<QString> Message = ReadView(Parser, Options, Batch.View)) {
        return Message;
    }
    // Has to follow ReadView, which sets Every. With --frames 10 --every 20 the run would end
    // before the first frame due for the video, so it is refused; --frames 20 --every 20 passes.
    // Only the video is checked, since the trajectories begin with frame 0.
    if (Batch.View.Video && Batch.Frames < Batch.View.Every) {
        return QStringLiteral("--video: no frame to write (--frames %1 is less than --every %2)")
            .arg(Batch.Frames)
            .arg(Batch.View.Every);
    }
    return std::nullopt;
}

// The toolkit's own options, which the application object takes out of the arguments
// (Qt reads each with one dash or two): those that take the next argument as their value,
// those that stand alone, and those whose value is joined with "=".
constexpr std::array<std::string_view, 15> ToolkitOptionsWithValue = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowicon",     "icon",
    "qwindowtitle",    "title",
    "display",         "name",
    "session",         "style",
    "stylesheet"};
// These names and those above are matched without their dashes and removed before the program's
// own parser runs. An option of the program must therefore not share a name with them, or it would
// silently disappear.
constexpr std::array<std::string_view, 6> ToolkitFlags = {"reverse", "widgetcount", "testability",
                                                          "sync",    "nograb",      "dograb"};
// Compared as prefixes, with the "=" as part of each, so "-style=fusion" matches here while a
// plain "-style" is left to the list of options that take the next argument.
constexpr std::array<std::string_view, 3> ToolkitJoinedOptions = {
    "style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its one or two dashes; empty for anything else.
std::string ToolkitName(const QString& Argument) {
    // A bare "--" is the mark that ends the options, not an option with an empty name.
    if (!Argument.startsWith(QLatin1Char('-')) || Argument == QLatin1String("--")) {
        return {};
    }
    const QString Name = Argument.mid(Argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return Name.toStdString();
}

// Takes arrays of any length, since the lists of names differ in size. The empty name that
// ToolkitName gives for ordinary words is in none of them.
bool Among(const auto& Names, std::string_view Name) {
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

// True when the name begins with one of the joined forms; whatever follows the "=" is not looked
// at.
bool IsJoinedToolkitOption(std::string_view Name) {
    return std::any_of(ToolkitJoinedOptions.begin(), ToolkitJoinedOptions.end(),
                       [Name](std::string_view Joined) { return Name.starts_with(Joined); });
}

// The arguments without the toolkit's options and their values; the option whose value is
// missing when one is.
struct TProgramArguments {
    // Still begins with the program's name, as QCommandLineParser expects and skips it.
    QStringList Arguments;
    QString MissingValue;
};

// Walks the list once. From "ballbox -platform xcb --paused" it keeps "ballbox" and "--paused":
// "platform" takes a value, so the index moves past "xcb" as well.
TProgramArguments WithoutToolkitOptions(const QStringList& Arguments) {
    TProgramArguments Result;
    for (qsizetype Index = 0; Index < Arguments.size(); ++Index) {
        const QString& Argument = Arguments.at(Index);
        // From "--" on, everything is kept as it stands, the mark included, so the parser also
        // stops looking for options there. In "ballbox -- -style" the last word is thus a file
        // name and not a toolkit option.
        if (Argument == QLatin1String("--")) {
            Result.Arguments.append(Arguments.mid(Index));
            break;
        }
        // The first argument is the program and is kept whatever its name looks like; the empty
        // name matches no list.
        const std::string Name = Index == 0 ? std::string() : ToolkitName(Argument);
        if (Among(ToolkitOptionsWithValue, Name)) {
            // The option is the last argument and has no value. Its text is kept with its dashes
            // for the message, and the step below then moves the index past the end, which
            // finishes the loop.
            if (Index + 1 == Arguments.size()) {
                Result.MissingValue = Argument;
            }
            ++Index;
        } else if (!Among(ToolkitFlags, Name) && !IsJoinedToolkitOption(Name)) {
            Result.Arguments.append(Argument);
        }
    }
    return Result;
}

// The line of each example, or the error of a missing folder.
TRequest ExampleList(const QString& Program) {
    TRequest Request;
    const std::vector<Examples::TExample> Found = Examples::ListExamples();
    // An empty list counts as a failure, so the request ends with exit status 2 rather than
    // printing nothing with status 0.
    if (Found.empty()) {
        Request.Mode = TMode::Error;
        Request.Text = Program + QStringLiteral(": no example scenes were found\n");
        return Request;
    }
    Request.Mode = TMode::Examples;
    Request.Text = QString::fromStdString(Examples::ExampleLines(Found));
    return Request;
}

// --example NAME: the scene file that the windows open or the batch loads. An unknown name
// is an error that lists the names.
std::optional<QString> ReadExample(const QCommandLineParser& Parser, const TOptions& Options,
                                   TRequest& Request) {
    const QString Name = Parser.value(Options.Example);
    const std::optional<Examples::TExample> Found = Examples::FindExample(Name.toStdString());
    if (!Found) {
        // Builds one indented line for each name. Each ends in a newline, which is why
        // ExampleError adds one only when it is lacking.
        QString Names;
        for (const Examples::TExample& Example : Examples::ListExamples()) {
            Names += QStringLiteral("  ") + QString::fromStdString(Example.Name) + '\n';
        }
        return QStringLiteral("--example: there is no example named '%1'; the examples are:\n%2")
            .arg(Name, Names);
    }
    if (Parser.isSet(Options.Batch)) {
        // Both options would set the same field, so giving the two together is an error rather
        // than a silent choice between them.
        if (Parser.isSet(Options.Load)) {
            return QStringLiteral("--example takes the place of --load: give one of them");
        }
        Request.Batch.Load = Found->Path;
    } else {
        // The same rule for the windows: the example and a FILE would both fill Request.File.
        if (!Parser.positionalArguments().isEmpty()) {
            return QStringLiteral("--example opens a scene of its own: give it or a FILE");
        }
        Request.File = Shell::FileNameText(Found->Path);
    }
    return std::nullopt;
}

// The error of --example: the list of names after the line, without the usage.
TRequest ExampleError(const QString& Program, const QString& Message) {
    TRequest Request;
    Request.Mode = TMode::Error;
    Request.Text = Program + QStringLiteral(": ") + Message;
    // The list of names already ends in a newline, but the one-line messages about --load and FILE
    // do not.
    if (!Request.Text.endsWith('\n')) {
        Request.Text += '\n';
    }
    return Request;
}

}  // namespace

// Works in a fixed order: toolkit options out, parsing, the requests that only show text, the
// physics, and then either the batch or the windows. Each failure returns at once with a request
// of mode Error, so a caller must look at Mode before it uses the other fields.
TRequest Parse(const QStringList& Arguments) {
    const QString Program = ProgramName(Arguments);
    const TOptions Options;
    QCommandLineParser Parser;
    Parser.setApplicationDescription(QStringLiteral(
        "Balls fall, bounce and collide in a box.\n"
        "With FILE, a scene file is opened, or the balls of a ball file added, once both\n"
        "windows are up.\n"
        "With --batch, the scene runs without windows and without a display."));
    // "-foo" is one unknown word, not the letters f and o.
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    Options.AddTo(Parser);
    Parser.addPositionalArgument(
        QStringLiteral("FILE"), QStringLiteral("A ball file or scene file to open in the windows."),
        QStringLiteral("[FILE]"));
    const TProgramArguments Own = WithoutToolkitOptions(Arguments);
    // Reported here because the incomplete option has been taken out of the list, so the parser
    // below would not notice it.
    if (!Own.MissingValue.isEmpty()) {
        return Error(Program, QStringLiteral("%1 needs a value").arg(Own.MissingValue));
    }
    // Uses parse and not process, since process would print the message and end the program by
    // itself. An unknown option or a missing value makes it return false.
    if (!Parser.parse(Own.Arguments)) {
        return Error(Program, Parser.errorText());
    }
    TRequest Request;
    // Help, version and the list of examples come before the checks of values, so "--help --frames
    // abc" still shows the help. An unknown option has already failed above, even beside --help.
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
    if (Parser.isSet(Options.Examples)) {
        return ExampleList(Program);
    }
    // The physics is read before the modes part because both use it. It is kept in Request.Batch
    // even when the windows are opened.
    const QStringList Files = Parser.positionalArguments();
    if (const std::optional<QString> Message =
            ReadPhysics(Parser, Options, Request.Batch.Physics)) {
        return Error(Program, *Message);
    }
    if (Parser.isSet(Options.Batch)) {
        if (!Files.isEmpty()) {
            return Error(
                Program,
                QStringLiteral("--batch opens no FILE ('%1'); use --load FILE").arg(Files.first()));
        }
        // Options that only make sense with windows are refused in a batch, so that a setting
        // without effect does not pass unnoticed.
        for (const QCommandLineOption* Option :
             {&Options.Paused, &Options.HistoryMemory, &Options.Drawing}) {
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
        // Follows ReadBatch, which fills Load only from --load. ReadExample refuses the two
        // together, so the path set here replaces nothing.
        if (Parser.isSet(Options.Example)) {
            if (const std::optional<QString> Message = ReadExample(Parser, Options, Request)) {
                return ExampleError(Program, *Message);
            }
        }
        return Request;
    }
    // From here on the request is for the windows, and Mode keeps its default. Options that only
    // the batch reads are refused by name, in two loops because the view's options have their own
    // list.
    for (const QCommandLineOption* Option : Options.BatchOnly()) {
        if (Parser.isSet(*Option)) {
            return Error(Program, QStringLiteral("%1 needs --batch").arg(Dashed(*Option)));
        }
    }
    for (const QCommandLineOption* Option : Options.ViewOptions()) {
        if (Parser.isSet(*Option)) {
            return Error(Program, QStringLiteral("%1 needs --batch").arg(Dashed(*Option)));
        }
    }
    if (Files.size() > 1) {
        return Error(
            Program,
            QStringLiteral("only one FILE can be opened ('%1' is one too many)").arg(Files.at(1)));
    }
    // Gives an empty string when there is no FILE, which is how the request says that none is to
    // be opened. It may then be filled by --example below.
    Request.File = Files.value(0);
    if (Parser.isSet(Options.Example)) {
        if (const std::optional<QString> Message = ReadExample(Parser, Options, Request)) {
            return ExampleError(Program, *Message);
        }
    }
    Request.Paused = Parser.isSet(Options.Paused);
    if (Parser.isSet(Options.HistoryMemory)) {
        const QString Text = Parser.value(Options.HistoryMemory);
        const std::optional<std::int64_t> MiB = ParseCount(Text);
        // Only the upper limit needs a test, as ParseCount has already refused a minus sign. 0 is
        // allowed and keeps no history; 1048576 is the largest value taken.
        if (!MiB || *MiB > MaxHistoryMiB) {
            return Error(Program, QStringLiteral("--history-memory: '%1' is not a number of MiB "
                                                 "from 0 to %2")
                                      .arg(Text)
                                      .arg(MaxHistoryMiB));
        }
        Request.HistoryMiB = *MiB;
    }
    if (Parser.isSet(Options.Drawing)) {
        const QString Text = Parser.value(Options.Drawing);
        // The comparison is exact, so "Fast" is an error. Without the option FastDrawing keeps its
        // default of false.
        if (Text != QLatin1String("normal") && Text != QLatin1String("fast")) {
            return Error(Program,
                         QStringLiteral("--drawing: '%1' is neither normal nor fast").arg(Text));
        }
        Request.FastDrawing = Text == QLatin1String("fast");
    }
    return Request;
}

// Help, version and the list of examples count as success; only a request of mode Error gives 2.
int ExitStatus(TMode Mode) {
    return Mode == TMode::Error ? 2 : 0;
}

// The pattern decides the form and from_chars the value, independent of the locale. "2.5", ".5",
// "5." and "+1e3" are accepted; "2,5", "inf", "nan" and an empty text are not, though from_chars
// alone would take "inf" and "nan".
std::optional<double> ParseReal(const QString& Text) {
    static const QRegularExpression Form(
        QStringLiteral("^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!Form.match(Text).hasMatch()) {
        return std::nullopt;
    }
    const std::string Latin = Text.toStdString();
    // from_chars does not accept a leading plus, so it is stepped over; a minus is left for it to
    // read. The text has at least one character here, because the pattern matched.
    const char* Begin = Latin.data() + (Latin.front() == '+' ? 1 : 0);
    double Value = 0;
    const auto [End, Error] = std::from_chars(Begin, Latin.data() + Latin.size(), Value);
    // Refuses numbers beyond the range of a double, such as "1e999". The test of the end also
    // catches a trailing newline, which the "$" of the pattern lets through.
    if (Error != std::errc{} || End != Latin.data() + Latin.size()) {
        return std::nullopt;
    }
    return Value;
}

// Digits only, so "-1", "+5", "1.0" and an empty text give no value, while "007" gives 7. Callers
// can rely on a result of 0 or more and test just their own limits.
std::optional<std::int64_t> ParseCount(const QString& Text) {
    static const QRegularExpression Digits(QStringLiteral("^[0-9]+$"));
    if (!Digits.match(Text).hasMatch()) {
        return std::nullopt;
    }
    const std::string Latin = Text.toStdString();
    std::int64_t Value = 0;
    const auto [End, Error] = std::from_chars(Latin.data(), Latin.data() + Latin.size(), Value);
    // The pattern does not limit the length, so the overflow is caught here: 9223372036854775807
    // is the last number taken, and one more gives an empty result instead of a wrapped value.
    if (Error != std::errc{} || End != Latin.data() + Latin.size()) {
        return std::nullopt;
    }
    return Value;
}

}  // namespace CommandLine
