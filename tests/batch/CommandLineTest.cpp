// The command line read into a request: the two modes, help and version, and every
// error with its message.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <limits>

#include "CommandLine.h"
#include "FileName.h"

namespace {

using CommandLine::Parse;
using CommandLine::TMode;

// Feeds made-up argument lists to Parse and checks the request that comes back: its mode, the
// fields for the windows or the batch, and the text meant for the terminal. Line puts a program
// path in front, as in a real argument list, so the cases hold only what a user would type.
// Accepted lines are checked field by field, while rejected ones sit in tables of arguments and
// expected message that a loop runs through. Parse returns errors as a request with mode Error, so
// the tests read the message from its Text.
QStringList Line(std::initializer_list<const char*> Arguments) {
    QStringList List{QStringLiteral("/usr/bin/ballbox")};
    for (const char* Argument : Arguments) {
        List.append(QString::fromUtf8(Argument));
    }
    return List;
}

TEST(CommandLine, NoArgumentsStartsTheWindowsWithNoFile) {
    const CommandLine::TRequest Request = Parse(Line({}));
    EXPECT_EQ(Request.Mode, TMode::Windows);
    EXPECT_TRUE(Request.File.isEmpty());
    EXPECT_FALSE(Request.Paused);
    // The default when --history-memory is absent; the limits of the option are tested separately.
    EXPECT_EQ(Request.HistoryMiB, 512);
}

TEST(CommandLine, TheHistoryMemoryIsForTheWindowsInMiB) {
    // Both ends of the accepted range are here, 0 and 1048576 (1 << 20). Their outer neighbours,
    // -1 and 1048577, are in the error table further down, so a changed limit has to be changed in
    // both places.
    for (const auto& [Text, MiB] :
         {std::pair{"0", 0}, std::pair{"64", 64}, std::pair{"1048576", 1 << 20}}) {
        const CommandLine::TRequest Request = Parse(Line({"--history-memory", Text}));
        EXPECT_EQ(Request.Mode, TMode::Windows) << Text;
        EXPECT_EQ(Request.HistoryMiB, MiB) << Text;
    }
}

TEST(CommandLine, TheDrawingIsNormalUnlessFastIsChosen) {
    EXPECT_FALSE(Parse(Line({})).FastDrawing);
    for (const auto& [Text, Fast] : {std::pair{"normal", false}, std::pair{"fast", true}}) {
        const CommandLine::TRequest Request = Parse(Line({"--drawing", Text}));
        EXPECT_EQ(Request.Mode, TMode::Windows) << Text;
        EXPECT_EQ(Request.FastDrawing, Fast) << Text;
    }
}

TEST(CommandLine, AFileAndPausedAreForTheWindows) {
    // The name with a space is one argument and must arrive whole, since splitting into words is
    // the shell's work and is already done.
    const CommandLine::TRequest Request = Parse(Line({"--paused", "scenes/a b.txt"}));
    EXPECT_EQ(Request.Mode, TMode::Windows);
    EXPECT_EQ(Request.File, "scenes/a b.txt");
    EXPECT_TRUE(Request.Paused);
    // Everything after a bare "--" is a file name, which is the way to open a file whose name
    // starts with dashes.
    EXPECT_EQ(Parse(Line({"--", "--odd-name.txt"})).File, "--odd-name.txt");
}

TEST(CommandLine, TheBatchTakesEveryOptionWithAPointWhateverTheLocale) {
    const CommandLine::TRequest Request =
        Parse(Line({"--batch",    "--frames", "10000",      "--load", "in.txt",   "--save=out.txt",
                    "--stats",    "s.csv",    "--gravity",  "-2.5",   "--losses", ".9",
                    "--offset-x", "1e-3",     "--offset-y", "+0",     "--simple", "--trajectories",
                    "t.csv",      "--every",  "25"}));
    ASSERT_EQ(Request.Mode, TMode::Batch) << Request.Text.toStdString();
    const Batch::TBatchOptions& Batch = Request.Batch;
    EXPECT_EQ(Batch.Frames, 10000);
    EXPECT_EQ(Batch.Load, "in.txt");
    EXPECT_EQ(Batch.Save, "out.txt");
    EXPECT_EQ(Batch.Stats, "s.csv");
    EXPECT_EQ(Batch.Trajectories, "t.csv");
    EXPECT_EQ(Batch.View.Every, 25);
    EXPECT_EQ(Batch.Gravity, -2.5);
    EXPECT_EQ(Batch.Losses, 0.9);
    EXPECT_EQ(Batch.OffsetX, 1e-3);
    EXPECT_EQ(Batch.OffsetY, 0.0);
    EXPECT_TRUE(Batch.Simple);

    const CommandLine::TRequest Plain = Parse(Line({"--batch", "--frames", "0"}));
    ASSERT_EQ(Plain.Mode, TMode::Batch);
    EXPECT_EQ(Plain.Batch.Frames, 0);
    EXPECT_FALSE(Plain.Batch.Load || Plain.Batch.Save || Plain.Batch.Stats || Plain.Batch.Gravity ||
                 Plain.Batch.Simple || Plain.Batch.Trajectories);
    EXPECT_EQ(Plain.Batch.View.Every, 1);
}

TEST(CommandLine, TheCollisionModelAndRestitutionsAreForTheBatchAndTheWindows) {
    for (const bool InBatch : {true, false}) {
        QStringList Arguments = Line(
            {"--collisions", "realistic", "--restitution", "0.9", "--wall-restitution", "1.25"});
        // In the batch round the mode switch comes after the physics options, so their meaning
        // must not depend on --batch having been read first.
        if (InBatch) {
            Arguments << "--batch"
                      << "--frames"
                      << "1";
        }
        const CommandLine::TRequest Request = Parse(Arguments);
        ASSERT_EQ(Request.Mode, InBatch ? TMode::Batch : TMode::Windows)
            << Request.Text.toStdString();
        // The physics choice sits in Request.Batch in both modes; code that starts the windows has
        // to read it from there too.
        const BallEngine::TPhysicsChoice& Physics = Request.Batch.Physics;
        EXPECT_EQ(Physics.Model, BallEngine::TCollisionModel::Realistic);
        EXPECT_EQ(Physics.Restitution, 0.9);
        EXPECT_EQ(Physics.WallRestitution, 1.25);
    }
    EXPECT_EQ(Parse(Line({"--collisions=original"})).Batch.Physics.Model,
              BallEngine::TCollisionModel::Original);
    // With no option given, all three stay unset, which differs from choosing the original model
    // by name as above.
    const BallEngine::TPhysicsChoice None = Parse(Line({})).Batch.Physics;
    EXPECT_FALSE(None.Model || None.Restitution || None.WallRestitution);
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
    QCoreApplication::setApplicationVersion(QStringLiteral("7.8.9"));
    for (const char* Argument : {"--help", "-h"}) {
        const CommandLine::TRequest Help = Parse(Line({Argument}));
        ASSERT_EQ(Help.Mode, TMode::Help);
        EXPECT_TRUE(Help.Text.startsWith("Usage: ballbox [options] [FILE]\n"));
        for (const char* Option :
             {"--batch", "--frames <N>", "--load <FILE>", "--save <FILE>", "--stats <FILE>",
              "--trajectories <FILE>", "--every <K>", "--gravity <V>", "--losses <V>",
              "--offset-x <V>", "--offset-y <V>", "--simple", "--paused",
              "Start with the world paused.", "--version", "--collisions <MODEL>",
              "--restitution <E>", "--wall-restitution <E>"}) {
            EXPECT_TRUE(Help.Text.contains(Option)) << Option;
        }
        EXPECT_FALSE(Help.Text.contains("<executable_name>"));
    }
    for (const char* Argument : {"--version", "-v"}) {
        const CommandLine::TRequest Version = Parse(Line({Argument}));
        EXPECT_EQ(Version.Mode, TMode::Version);
        EXPECT_EQ(Version.Text, "ballbox 7.8.9\n");
    }
    EXPECT_EQ(CommandLine::ExitStatus(TMode::Help), 0);
}

// The initializer list only points at its elements. They live as long as the table here because
// each list is initialized in place, inside the braces of a local array. Copying a case into a
// container that outlives the table would leave the copy pointing at dead elements.
struct TErrorCase {
    std::initializer_list<const char*> Arguments;
    const char* Message;  // the first line after "ballbox: "
};

TEST(CommandLine, EveryErrorIsOneLineNamingItThenTheUsageAndStatusTwo) {
    const TErrorCase Cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"--batch", "--frames"}, "Missing value after '--frames'."},
        {{"--batch"}, "--batch needs --frames N"},
        {{"--batch", "--frames", "-1"}, "--frames: '-1' is not a whole number of 0 or more"},
        {{"--batch", "--frames", "ten"}, "--frames: 'ten' is not a whole number of 0 or more"},
        {{"--batch", "--frames", "1.5"}, "--frames: '1.5' is not a whole number of 0 or more"},
        {{"--batch", "--frames", "99999999999999999999"},
         "--frames: '99999999999999999999' is not a whole number of 0 or more"},
        {{"--batch", "--frames", "1", "--gravity", "2,5"},
         "--gravity: '2,5' is not a number (write it with a point: 2.5)"},
        {{"--batch", "--frames", "1", "--losses", "nan"},
         "--losses: 'nan' is not a number (write it with a point: 2.5)"},
        {{"--batch", "--frames", "1", "--offset-x", "1e999"},
         "--offset-x: '1e999' is not a number (write it with a point: 2.5)"},
        {{"--batch", "--frames", "1", "--offset-y", ""},
         "--offset-y: '' is not a number (write it with a point: 2.5)"},
        {{"--batch", "--frames", "1", "scene.txt"},
         "--batch opens no FILE ('scene.txt'); use --load FILE"},
        {{"--batch", "--frames", "1", "--paused"}, "--paused is for the windows, not for --batch"},
        {{"--batch", "--frames", "1", "--history-memory", "8"},
         "--history-memory is for the windows, not for --batch"},
        {{"--history-memory", "-1"},
         "--history-memory: '-1' is not a number of MiB from 0 to 1048576"},
        {{"--drawing", "Fast"}, "--drawing: 'Fast' is neither normal nor fast"},
        {{"--drawing", ""}, "--drawing: '' is neither normal nor fast"},
        {{"--batch", "--frames", "1", "--drawing", "fast"},
         "--drawing is for the windows, not for --batch"},
        {{"--history-memory", "1048577"},
         "--history-memory: '1048577' is not a number of MiB from 0 to 1048576"},
        {{"--history-memory", "1.5"},
         "--history-memory: '1.5' is not a number of MiB from 0 to 1048576"},
        {{"--frames", "10"}, "--frames needs --batch"},
        {{"--trajectories", "t.csv"}, "--trajectories needs --batch"},
        {{"--batch", "--frames", "1", "--trajectories", "t.csv", "--every", "0"},
         "--every: '0' is not a whole number from 1 to 1000000"},
        {{"--batch", "--frames", "1", "--trajectories", "t.csv", "--every", "x"},
         "--every: 'x' is not a whole number from 1 to 1000000"},
        {{"--simple"}, "--simple needs --batch"},
        {{"--save", "x.txt", "a.txt"}, "--save needs --batch"},
        {{"a.txt", "b.txt"}, "only one FILE can be opened ('b.txt' is one too many)"},
        {{"--collisions", "Realistic"},
         "--collisions: 'Realistic' is neither original nor realistic"},
        {{"--batch", "--frames", "1", "--collisions", ""},
         "--collisions: '' is neither original nor realistic"},
        {{"--restitution", "0,9"},
         "--restitution: '0,9' is not a number (write it with a point: 2.5)"},
        {{"--batch", "--frames", "1", "--wall-restitution", "inf"},
         "--wall-restitution: 'inf' is not a number (write it with a point: 2.5)"},
    };
    for (const TErrorCase& Case : Cases) {
        const CommandLine::TRequest Request = Parse(Line(Case.Arguments));
        EXPECT_EQ(Request.Mode, TMode::Error) << Case.Message;
        EXPECT_EQ(Request.Text, QStringLiteral("ballbox: ") + QString::fromUtf8(Case.Message) +
                                    "\nUsage: ballbox [options] [FILE]\n"
                                    "       ballbox --batch --frames N [--load FILE] [--save FILE] "
                                    "[--stats FILE] [options]\n"
                                    "Try 'ballbox --help' for more information.\n");
    }
    EXPECT_EQ(CommandLine::ExitStatus(TMode::Error), 2);
}

TEST(CommandLine, TheViewOfTheImageIsTheVisualizersUnlessChanged) {
    // Only --image is given, so the other values checked here are the defaults: 600 pixels, filled
    // shapes and lighting on.
    const CommandLine::TRequest Plain =
        Parse(Line({"--batch", "--frames", "3", "--image", "last.png"}));
    ASSERT_EQ(Plain.Mode, TMode::Batch) << Plain.Text.toStdString();
    EXPECT_EQ(Plain.Batch.View.Image, "last.png");
    EXPECT_EQ(Plain.Batch.View.Size, 600);
    EXPECT_FALSE(Plain.Batch.View.Wire);
    EXPECT_TRUE(Plain.Batch.View.Lighting);

    // 16384 is the largest accepted size; 16385 is refused in the next test.
    const CommandLine::TRequest Changed =
        Parse(Line({"--batch", "--frames", "3", "--image", "last.png", "--size", "16384", "--wire",
                    "--no-lighting"}));
    ASSERT_EQ(Changed.Mode, TMode::Batch) << Changed.Text.toStdString();
    EXPECT_EQ(Changed.Batch.View.Size, 16384);
    EXPECT_TRUE(Changed.Batch.View.Wire);
    EXPECT_FALSE(Changed.Batch.View.Lighting);

    // Without --image or --video there is nothing to draw, and a plain batch must not ask for a
    // picture.
    EXPECT_FALSE(Parse(Line({"--batch", "--frames", "3"})).Batch.View.Draws());

    // The ending is matched without regard to case, yet the name is kept as typed. The size
    // default of 600 holds for a video as well, and a video alone leaves Image unset.
    const CommandLine::TRequest Video =
        Parse(Line({"--batch", "--frames", "30", "--video", "run.WEBM", "--every", "3"}));
    ASSERT_EQ(Video.Mode, TMode::Batch) << Video.Text.toStdString();
    EXPECT_EQ(Video.Batch.View.Video, "run.WEBM");
    EXPECT_EQ(Video.Batch.View.Every, 3);
    EXPECT_EQ(Video.Batch.View.Size, 600);
    EXPECT_FALSE(Video.Batch.View.Image);
}

TEST(CommandLine, TheViewsSettingsNeedAnImageAndTheBatch) {
    const TErrorCase Cases[] = {
        {{"--batch", "--frames", "1", "--size", "300"}, "--size needs --image or --video"},
        {{"--batch", "--frames", "1", "--wire"}, "--wire needs --image or --video"},
        {{"--batch", "--frames", "1", "--no-lighting"}, "--no-lighting needs --image or --video"},
        {{"--batch", "--frames", "9", "--image", "a.png", "--every", "3"},
         "--every needs --video or --trajectories"},
        {{"--video", "a.mp4"}, "--video needs --batch"},
        {{"--batch", "--frames", "9", "--video", "a.avi"},
         "--video: 'a.avi' ends neither in .mp4 nor in .webm"},
        {{"--batch", "--frames", "9", "--video", "a.mp4", "--every", "0"},
         "--every: '0' is not a whole number from 1 to 1000000"},
        {{"--batch", "--frames", "2", "--video", "a.webm", "--every", "3"},
         "--video: no frame to write (--frames 2 is less than --every 3)"},
        {{"--batch", "--frames", "0", "--video", "a.mp4"},
         "--video: no frame to write (--frames 0 is less than --every 1)"},
        {{"--image", "a.png"}, "--image needs --batch"},
        {{"--size", "300"}, "--size needs --batch"},
        {{"--batch", "--frames", "1", "--image", "a.png", "--size", "0"},
         "--size: '0' is not a number of pixels from 1 to 16384"},
        {{"--batch", "--frames", "1", "--image", "a.png", "--size", "16385"},
         "--size: '16385' is not a number of pixels from 1 to 16384"},
        {{"--batch", "--frames", "1", "--image", "a.png", "--size", "2.5"},
         "--size: '2.5' is not a number of pixels from 1 to 16384"},
    };
    for (const TErrorCase& Case : Cases) {
        const CommandLine::TRequest Request = Parse(Line(Case.Arguments));
        EXPECT_EQ(Request.Mode, TMode::Error) << Case.Message;
        EXPECT_TRUE(Request.Text.startsWith(QStringLiteral("ballbox: ") +
                                            QString::fromUtf8(Case.Message) + "\nUsage: "))
            << Request.Text.toStdString();
    }
}

TEST(CommandLine, RealsTakeThePointFormOnlyAndKeepTheirSign) {
    // Digits may be missing on one side of the point, as in "5." and ".5", but not on both: a lone
    // "." is among the bad ones.
    const std::pair<const char*, double> Good[] = {{"9.81", 9.81}, {"-0", -0.0},   {"5.", 5},
                                                   {".5", 0.5},    {"1E-2", 0.01}, {"+3", 3}};
    for (const auto& [Text, Value] : Good) {
        const std::optional<double> Read = CommandLine::ParseReal(Text);
        ASSERT_TRUE(Read) << Text;
        EXPECT_EQ(*Read, Value) << Text;
        // -0.0 == 0.0 is true, so the comparison above cannot notice a lost minus sign; the sign
        // bit can.
        EXPECT_EQ(std::signbit(*Read), std::signbit(Value)) << Text;
    }
    // The text has to be a number from its first character to its last: spaces are not trimmed, a
    // comma does not end the number early, and an "e" needs digits after it. Hexadecimal and "inf"
    // are refused although the C library's strtod would read them.
    for (const char* Bad : {"", ".", "1,5", " 1", "1 ", "inf", "0x10", "1e", "--1", "1.2.3"}) {
        EXPECT_FALSE(CommandLine::ParseReal(Bad)) << Bad;
    }
}

TEST(CommandLine, TheToolkitsOwnOptionsArePassedOverInEitherMode) {
    // Options of Qt itself stand between the batch ones, with one dash or two, with a value as the
    // next word or after "=", and with none at all (-reverse). The value has to be skipped
    // together with its option: if "offscreen" were left over, it would count as a FILE, which
    // --batch refuses.
    const CommandLine::TRequest Batch = Parse(
        Line({"--batch", "-platform", "offscreen", "--frames", "100", "-style", "fusion", "--save",
              "out.txt", "-display", ":0", "--platform", "xcb", "-reverse", "-stylesheet=a.qss"}));
    ASSERT_EQ(Batch.Mode, TMode::Batch) << Batch.Text.toStdString();
    EXPECT_EQ(Batch.Batch.Frames, 100);
    EXPECT_EQ(Batch.Batch.Save, "out.txt");

    // Of the three words without a dash only scene.txt is a file; "fusion" and the geometry belong
    // to the options before them.
    const CommandLine::TRequest Windows =
        Parse(Line({"-style", "fusion", "scene.txt", "-qwindowgeometry", "300x300+0+0"}));
    EXPECT_EQ(Windows.Mode, TMode::Windows);
    EXPECT_EQ(Windows.File, "scene.txt");
    // After "--" a name that looks like an option is a file.
    EXPECT_EQ(Parse(Line({"--", "-style"})).File, "-style");
}

TEST(CommandLine, OtherSingleDashWordsAndAToolkitOptionWithoutItsValueAreErrors) {
    // A word with a single dash is reported whole, as 'foo', not letter by letter. -platform
    // stands last in its row, so no word is left to be its value.
    const TErrorCase Cases[] = {
        {{"--batch", "--frames", "5", "-foo"}, "Unknown option 'foo'."},
        {{"-foo"}, "Unknown option 'foo'."},
        {{"--batch", "--frames", "5", "-platform"}, "-platform needs a value"},
    };
    for (const TErrorCase& Case : Cases) {
        const CommandLine::TRequest Request = Parse(Line(Case.Arguments));
        EXPECT_EQ(Request.Mode, TMode::Error) << Case.Message;
        EXPECT_TRUE(Request.Text.startsWith(QStringLiteral("ballbox: ") +
                                            QString::fromUtf8(Case.Message) +
                                            "\nUsage: ballbox [options] [FILE]\n"))
            << Request.Text.toStdString();
    }
}

TEST(CommandLine, FileNamesKeepTheirBytes) {
    // The bytes 0xFE and 0xFF never occur in UTF-8, and 0xC3 needs a continuation byte that the
    // point is not. A plain conversion to QString would lose them, though Linux allows such names.
    // The point also ends each hex escape, which would otherwise take in any hex digits that
    // follow.
    const std::string Save = "out\xfe.txt", Load = "in\xff\xc3.txt";
    QStringList Arguments{QStringLiteral("ballbox"), QStringLiteral("--batch"),
                          QStringLiteral("--frames"), QStringLiteral("1")};
    for (const auto& [Option, Name] : {std::pair{"--save", Save}, std::pair{"--load", Load}}) {
        // FileNameText makes the text form that an argument list can carry; the batch request must
        // then hold the original bytes again.
        Arguments << QString::fromLatin1(Option) << Shell::FileNameText(Name);
    }
    const CommandLine::TRequest Request = Parse(Arguments);
    ASSERT_EQ(Request.Mode, TMode::Batch) << Request.Text.toStdString();
    EXPECT_EQ(Request.Batch.Save, Save);
    EXPECT_EQ(Request.Batch.Load, Load);
    const CommandLine::TRequest Windows =
        Parse({QStringLiteral("ballbox"), Shell::FileNameText(Load)});
    // For the windows, File stays in the text form, so the bytes come back only through
    // FileNameBytes.
    EXPECT_EQ(Shell::FileNameBytes(Windows.File), Load);
}

}  // namespace
