// The real executable with no display at all: help, version, the errors, a batch run with
// its files, and the progress bar on a terminal only.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <QColor>
#include <QImage>

#include "BatchScene.h"
#include "RunProgram.h"
#include "VideoFile.h"

namespace {

namespace fs = std::filesystem;
using namespace BatchTesting;

// Each test gets its own new folder, where the child program runs and finds the relative names on
// its command line. What a run did is judged from outside: its exit status, its two output streams
// and the names and contents left in Folder.
class BatchProgramTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of Template
    // and not a constant string. Folder is set after the check: when no folder could be made, the
    // fatal failure skips the test body, TearDown still runs, and it then removes an empty path,
    // which is nothing.
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "ballbox-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
    }
    void TearDown() override {
        // The overload with an error code keeps a failed removal from throwing out of TearDown, so
        // a folder that stays behind does not turn a passed test into a failed one.
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }
    // The short form for a run with no file size limit and no extra environment. Tests that need
    // either call RunWithoutDisplay themselves, with the limit in bytes (0 for none) and the
    // variables to set.
    TRun Run(const std::vector<std::string>& Arguments) {
        return RunWithoutDisplay(Arguments, Folder.string());
    }
    // The names in the folder, sorted: no temporary file may stay.
    std::vector<std::string> Entries() const {
        std::vector<std::string> Names;
        // The iterator gives names in no fixed order and includes names that start with a dot, so
        // a hidden temporary file would show up too. Sorting is what lets the tests compare with a
        // written-out list.
        for (const auto& Entry : fs::directory_iterator(Folder)) {
            Names.push_back(Entry.path().filename().string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    // Old files that a run must leave as they are.
    void WriteOldFiles() {
        // Both streams are temporaries, closed at the end of their statement, so the contents are
        // on the disk before the test starts the program.
        std::ofstream(Folder / "old.csv") << "old statistics\n";
        std::ofstream(Folder / "old.txt") << "20 0.3 1 1 0 0 -2 3 0.01 0\n";
    }
    // The texts must stay the same as in WriteOldFiles. The checks are not fatal, so one changed
    // file does not hide the state of the other.
    void ExpectOldFiles() {
        EXPECT_EQ(ReadFile(Folder / "old.csv"), "old statistics\n");
        EXPECT_EQ(ReadFile(Folder / "old.txt"), "20 0.3 1 1 0 0 -2 3 0.01 0\n");
    }

    fs::path Folder;
};

TEST_F(BatchProgramTest, HelpAndVersionNeedNoDisplay) {
    const TRun Help = Run({"--help"});
    EXPECT_EQ(Help.Status, 0);
    // The newline is part of the expected start, so the first line must be exactly this one, with
    // nothing after [FILE].
    EXPECT_TRUE(Help.Output.starts_with("Usage: ballbox [options] [FILE]\n")) << Help.Output;
    EXPECT_NE(Help.Output.find("--batch"), std::string::npos);
    EXPECT_EQ(Help.Errors, "");

    const TRun Version = Run({"--version"});
    EXPECT_EQ(Version.Status, 0);
    // regex_match wants the whole output to fit: one line of three numbers, its newline, and
    // nothing before or after it. [.] is a plain point, where a bare one would match any
    // character.
    EXPECT_TRUE(std::regex_match(Version.Output, std::regex("ballbox [0-9]+[.][0-9]+[.][0-9]+\n")))
        << Version.Output;
}

TEST_F(BatchProgramTest, ErrorsGoToStandardErrorWithStatusTwo) {
    // Arguments paired with the first error line they must give. The cases cover an unknown
    // option, a value that is negative, a value that is no number, and an option that needs
    // another one.
    const std::pair<std::vector<std::string>, std::string> Cases[] = {
        {{"--bogus"}, "ballbox: Unknown option 'bogus'."},
        {{"--batch", "--frames", "-5"},
         "ballbox: --frames: '-5' is not a whole number of 0 or more"},
        {{"--batch", "--frames", "5", "--gravity", "x"},
         "ballbox: --gravity: 'x' is not a number (write it with a point: 2.5)"},
        {{"--frames", "5"}, "ballbox: --frames needs --batch"},
    };
    for (const auto& [Arguments, Line] : Cases) {
        const TRun Error = Run(Arguments);
        EXPECT_EQ(Error.Status, 2) << Line;
        // The message must come first and the usage directly after it. The rest of the usage is
        // left open, so a new option does not break this test.
        EXPECT_TRUE(Error.Errors.starts_with(Line + "\nUsage: ballbox [options] [FILE]\n"))
            << Error.Errors;
        EXPECT_EQ(Error.Output, "");
    }
}

TEST_F(BatchProgramTest, WithoutADisplayTheWindowsSayWhatIsMissingAndTheWayOut) {
    // Variables given to the child, paired with the whole error text. The message depends on them:
    // in the second case Qt is told to use xcb, for which a Wayland display is no help, so DISPLAY
    // alone is named as missing although WAYLAND_DISPLAY is set.
    const std::pair<TEnvironment, std::string> Cases[] = {
        {{},
         "ballbox: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
         "use --batch to run without windows\n"},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-9"}},
         "ballbox: no display found (DISPLAY is not set); use --batch to run without windows\n"},
        // Named, but nothing answers there: Qt's platform set-up fails.
        {{{"DISPLAY", ":59999"}},
         "ballbox: cannot connect to the display (DISPLAY is ':59999'); "
         "use --batch to run without windows\n"},
    };
    for (const auto& [Environment, Line] : Cases) {
        // Without --batch the program wants its windows. The errors are compared whole, so a line
        // printed by Qt itself would fail the test. The status is 1, which tells a missing display
        // from the status 2 of a wrong command line.
        const TRun Windows = RunWithoutDisplay({"scene.txt"}, Folder.string(), 0, Environment);
        EXPECT_EQ(Windows.Status, 1) << Line;
        EXPECT_EQ(Windows.Errors, Line);
        EXPECT_EQ(Windows.Output, "");
    }
}

TEST_F(BatchProgramTest, AFailedLoadExitsWithStatusOneNamingTheFile) {
    // The load fails before there is anything to write, so neither the saved scene nor the
    // statistics may exist afterwards, not even as empty files.
    const TRun Failed = Run({"--batch", "--frames", "10", "--load", "missing.txt", "--save",
                             "out.txt", "--stats", "s.csv"});
    EXPECT_EQ(Failed.Status, 1);
    EXPECT_EQ(Failed.Errors, "ballbox: missing.txt: File not found.\n");
    EXPECT_EQ(Failed.Output, "");
    EXPECT_FALSE(fs::exists(Folder / "out.txt"));
    EXPECT_FALSE(fs::exists(Folder / "s.csv"));
}

TEST_F(BatchProgramTest, ARunWritesItsFilesAndOneFinalLine) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    const TRun Batch = Run({"--batch", "--frames", "200", "--load", "scene.txt", "--save",
                            "out.txt", "--stats", "s.csv", "--losses", "0.95"});
    EXPECT_EQ(Batch.Status, 0) << Batch.Errors;
    EXPECT_EQ(Batch.Errors, "") << "no progress bar off a terminal";
    // The number of contacts and the time are matched by pattern because the time differs from run
    // to run. The frame count is fixed, and a second line of output would break the match.
    EXPECT_TRUE(
        std::regex_match(Batch.Output, std::regex("200 frames, [0-9]+ contacts, [0-9.]+ s\n")))
        << Batch.Output;
    std::istringstream Stats(ReadFile(Folder / "s.csv"));
    int Lines = 0;
    for (std::string Line; std::getline(Stats, Line);) {
        ++Lines;
    }
    // One header and a row for each of the 200 frames: 1 + 200 = 201.
    EXPECT_EQ(Lines, 201);
    EXPECT_FALSE(ReadFile(Folder / "out.txt").empty());
    EXPECT_NE(ReadFile(Folder / "out.txt"), ReadFile(Folder / "scene.txt")) << "the balls moved";
}

TEST_F(BatchProgramTest, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
    // The test process writes this file itself, so the limit set for the child below does not
    // touch it. About 2 MB against a limit of 64 * 1024 = 65536 bytes makes the save fail after
    // part of it has been written.
    WriteCrowdedScene((Folder / "scene.txt").string(), 30000);  // about 2 MB
    std::ofstream(Folder / "out.txt") << "20 0.3 1 1 0 0 -2 3 0.01 0\n";
    const TRun Limited =
        RunWithoutDisplay({"--batch", "--frames", "0", "--load", "scene.txt", "--save", "out.txt"},
                          Folder.string(), 64 * 1024);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. The program
    // has to outlive that signal for the write to fail with an ordinary error, which is the "File
    // too large" expected below.
    EXPECT_EQ(Limited.Status, 1) << "the limit's signal must not end the program";
    EXPECT_EQ(Limited.Errors,
              "Cannot save \"out.txt\": writing the temporary file failed (File too large)\n");
    EXPECT_EQ(ReadFile(Folder / "out.txt"), "20 0.3 1 1 0 0 -2 3 0.01 0\n");
    // The temporary file of the failed save must be gone, and out.txt must still hold its old
    // line.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"out.txt", "scene.txt"}));
}

TEST_F(BatchProgramTest, TheToolkitsOwnOptionsNeitherStopNorEndTheBatch) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    // Each entry is an option with its value as a separate word. They are put after the batch
    // options, so a parser that took the value for the FILE argument or refused the option would
    // change the status.
    const std::vector<std::string> Options[] = {
        {"-platform", "offscreen"}, {"-style", "fusion"}, {"-display", ":0"}};
    for (const std::vector<std::string>& Option : Options) {
        std::vector<std::string> Arguments = {"--batch",   "--frames", "100",    "--load",
                                              "scene.txt", "--save",   "out.txt"};
        Arguments.insert(Arguments.end(), Option.begin(), Option.end());
        // The rounds share one folder. Without this, the file saved in the round before would
        // satisfy the check at the end even if this run saved nothing.
        fs::remove(Folder / "out.txt");
        const TRun Batch = Run(Arguments);
        EXPECT_EQ(Batch.Status, 0) << Option.front() << Batch.Errors;
        EXPECT_TRUE(Batch.Output.starts_with("100 frames, ")) << Option.front() << Batch.Output;
        EXPECT_FALSE(ReadFile(Folder / "out.txt").empty()) << Option.front();
    }
}

TEST_F(BatchProgramTest, AnUnknownSingleDashWordIsAnErrorWithTheUsageEvenWithNoDisplay) {
    // The first list asks for a batch run, the second for windows. Status 2 in the second shows
    // that the command line is checked before the display is looked for, since a missing display
    // would give status 1. The vector type is written out because the loop needs one element type
    // for the braced list.
    for (const std::vector<std::string>& Arguments :
         {std::vector<std::string>{"--batch", "--frames", "5", "-foo"},
          std::vector<std::string>{"-foo"}}) {
        const TRun Error = Run(Arguments);
        EXPECT_EQ(Error.Status, 2);
        EXPECT_TRUE(Error.Errors.starts_with(
            "ballbox: Unknown option 'foo'.\nUsage: ballbox [options] [FILE]\n"))
            << Error.Errors;
    }
}

TEST_F(BatchProgramTest, FileNamesThatAreNotUtf8ReachTheFileSystemAsGiven) {
    // The bytes ff and fe do not occur in UTF-8, and c3 would have to be followed by a
    // continuation byte. A conversion to text and back would replace them, and the program would
    // then miss the input or create files with other names.
    WriteCrowdedScene((Folder / "in\xff.txt").string(), 30);
    const TRun Batch = Run({"--batch", "--frames", "10", "--load", "in\xff.txt", "--save",
                            "out\xfe.txt", "--stats", "st\xfe\xc3.csv"});
    EXPECT_EQ(Batch.Status, 0) << Batch.Errors;
    // The names are compared byte for byte, so a replaced character in an output name fails here
    // even though the run itself ended with status 0.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in\xff.txt", "out\xfe.txt", "st\xfe\xc3.csv"}));
    EXPECT_NE(ReadFile(Folder / "out\xfe.txt"), "");
}

TEST_F(BatchProgramTest, AFailedRunLeavesEveryFileAsItWas) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    WriteOldFiles();
    // The folder nowhere does not exist, so the save must fail. The statistics go to a file that
    // is already there, which shows that one failed output also keeps the others from replacing
    // their old files.
    const TRun Failed = Run({"--batch", "--frames", "20", "--load", "scene.txt", "--stats",
                             "old.csv", "--save", "nowhere/x.txt"});
    EXPECT_EQ(Failed.Status, 1);
    EXPECT_TRUE(Failed.Errors.starts_with("Cannot save \"nowhere/x.txt\": ")) << Failed.Errors;
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.csv", "old.txt", "scene.txt"}));
}

TEST_F(BatchProgramTest, AStatisticsFileThatFailsOnlyAtItsEndIsReportedAndLeavesNoCutOffFile) {
    // Every row goes out without an error and the file fills the disk only as it is
    // finished: the file size limit stops the writing as a full disk would.
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    WriteOldFiles();
    // The limit is 8 * 1024 = 8192 bytes. Both outputs name old files: the statistics fail, and
    // because of that the scene may not be saved over old.txt either.
    const TRun Full = RunWithoutDisplay({"--batch", "--frames", "300", "--load", "scene.txt",
                                         "--stats", "old.csv", "--save", "old.txt"},
                                        Folder.string(), 8 * 1024);
    EXPECT_EQ(Full.Status, 1);
    EXPECT_EQ(Full.Errors, "Cannot write the statistics file \"old.csv\" (File too large)\n");
    EXPECT_EQ(Full.Output, "");
    ExpectOldFiles();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.csv", "old.txt", "scene.txt"}));
}

// Whether the program has a file of Folder open besides its standard streams: its
// statistics file, open while the frames run.
bool WritesInFolder(int Process, const fs::path& Folder) {
    // With an error code, a process whose /proc folder cannot be opened gives an empty listing and
    // so the answer false, instead of an exception.
    std::error_code Error;
    for (const auto& Entry :
         fs::directory_iterator("/proc/" + std::to_string(Process) + "/fd", Error)) {
        const std::string Target = fs::read_symlink(Entry.path(), Error).string();
        // The slash after the folder's name keeps a sibling whose name merely begins the same way
        // from matching. A descriptor closed since the listing gives an empty target, which does
        // not match. scene.txt is left out because it is open while the scene loads, before the
        // frames start.
        if (Target.starts_with(Folder.string() + "/") && !Target.ends_with("/.stdout") &&
            !Target.ends_with("/.stderr") && !Target.ends_with("/scene.txt")) {
            return true;
        }
    }
    return false;
}

// Waits until the run writes its files; false, with the run ended, when it does not
// within a minute or ends first.
bool WaitUntilWriting(const TStarted& Started, const fs::path& Folder) {
    // The steady clock is not moved by changes of the system time, so the minute is a real one.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!WritesInFolder(Started.Process, Folder)) {
        // With WNOHANG the call gives 0 while the child still runs. Another value means that it
        // has ended, and has then been reaped here, or that it cannot be waited for. The caller
        // must therefore not wait for it again after false.
        if (waitpid(Started.Process, nullptr, WNOHANG) != 0) {
            return false;
        }
        if (std::chrono::steady_clock::now() > Deadline) {
            // SIGKILL cannot be caught, so the wait that follows comes to an end, and it leaves no
            // zombie behind.
            kill(Started.Process, SIGKILL);
            WaitForEnd(Started);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(BatchProgramTest, CtrlCOrATerminateRequestEndsTheRunWithNothingWritten) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 2500);
    WriteOldFiles();
    // A run ended by a signal reports 128 plus the signal's number, as shells do: 128 + 2 = 130
    // for SIGINT and 128 + 15 = 143 for SIGTERM.
    for (const auto& [Signal, Status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        const TStarted Started =
            StartWithoutDisplay({"--batch", "--frames", "1000000000", "--load", "scene.txt",
                                 "--stats", "old.csv", "--save", "old.txt"},
                                Folder.string());
        // The signal may be sent only once an output file is open. Sent earlier, it could arrive
        // while the program is still starting or loading, and the test would not show what happens
        // to a run amid its frames. The huge frame count keeps the run from ending by itself
        // first.
        ASSERT_TRUE(WaitUntilWriting(Started, Folder)) << "the run did not start its frames";
        kill(Started.Process, Signal);
        const TRun Interrupted = WaitForEnd(Started);
        EXPECT_EQ(Interrupted.Status, Status);
        EXPECT_EQ(Interrupted.Errors, "Interrupted; no file was written.\n");
        EXPECT_EQ(Interrupted.Output, "");
        // Checked in both rounds. The second one starts from the files the first one left, so they
        // have to be unchanged for it to mean anything.
        ExpectOldFiles();
        EXPECT_EQ(Entries(), (std::vector<std::string>{"old.csv", "old.txt", "scene.txt"}));
    }
}

TEST_F(BatchProgramTest, AProgressBarOnATerminalOnly) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    // On the terminal the bar and the final line arrive in the same text. The bar is drawn again
    // and again, so the checks look for pieces of it and not for one exact output.
    const TRun Shown =
        RunOnTerminal({"--batch", "--frames", "300", "--load", "scene.txt"}, Folder.string());
    EXPECT_EQ(Shown.Status, 0) << Shown.Output;
    EXPECT_NE(Shown.Output.find("] 100%"), std::string::npos) << Shown.Output;
    EXPECT_NE(Shown.Output.find(" frames/s  "), std::string::npos) << Shown.Output;
    EXPECT_NE(Shown.Output.find(" s left"), std::string::npos) << Shown.Output;
    EXPECT_NE(Shown.Output.find("300 frames, "), std::string::npos) << Shown.Output;
}

// The image of the last frame takes its name only when the whole run has ended well; a
// run that fails anywhere, its renderer included, leaves every file as it was.
TEST_F(BatchProgramTest, AnImageThatCannotBeDrawnOrWrittenLeavesEveryFileAsItWas) {
    // One way for the image to fail. A limit of 0 means none, and Errors is compared as a start
    // because the reason given by the graphics system can differ between machines.
    struct TCase {
        const char* Name;
        unsigned long FileSizeLimit;
        TEnvironment Environment;
        std::string Errors;  // its start
    };
    const TCase Cases[] = {
        {"a full disk", 1024, {}, "Cannot write the image \"old.png\" (File too large)\n"},
        // EGL finds no driver at all.
        {"no renderer",
         0,
         {{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent.json"}},
         "Cannot draw without a display: "},
    };
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    WriteOldFiles();
    std::ofstream(Folder / "old.png") << "old image\n";
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRun Failed =
            RunWithoutDisplay({"--batch", "--frames", "20", "--load", "scene.txt", "--save",
                               "old.txt", "--image", "old.png"},
                              Folder.string(), Case.FileSizeLimit, Case.Environment);
        EXPECT_EQ(Failed.Status, 1);
        EXPECT_TRUE(Failed.Errors.starts_with(Case.Errors)) << Failed.Errors;
        // The start alone would accept further lines after it. Exactly one newline makes the
        // message a single line, without extra text from the graphics libraries.
        EXPECT_EQ(std::count(Failed.Errors.begin(), Failed.Errors.end(), '\n'), 1) << Failed.Errors;
        EXPECT_EQ(Failed.Output, "");
        ExpectOldFiles();
        EXPECT_EQ(ReadFile(Folder / "old.png"), "old image\n");
        // old.csv is not named in this run, but WriteOldFiles made it, so it belongs in the list.
        EXPECT_EQ(Entries(),
                  (std::vector<std::string>{"old.csv", "old.png", "old.txt", "scene.txt"}));
    }
}

TEST_F(BatchProgramTest, CtrlCDuringARunThatDrawsWritesNoImageAndNoVideo) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 2500);
    WriteOldFiles();
    std::ofstream(Folder / "old.png") << "old image\n";
    std::ofstream(Folder / "old.mp4") << "old video\n";
    // All three kinds of output are under way at once, each aimed at a file that already exists. A
    // picture size of 64 keeps the drawing small.
    const TStarted Started =
        StartWithoutDisplay({"--batch", "--frames", "1000000000", "--load", "scene.txt", "--stats",
                             "old.csv", "--image", "old.png", "--video", "old.mp4", "--size", "64"},
                            Folder.string());
    ASSERT_TRUE(WaitUntilWriting(Started, Folder)) << "the run did not start its frames";
    kill(Started.Process, SIGINT);
    const TRun Interrupted = WaitForEnd(Started);
    EXPECT_EQ(Interrupted.Status, 130);
    EXPECT_EQ(Interrupted.Errors, "Interrupted; no file was written.\n");
    EXPECT_EQ(ReadFile(Folder / "old.png"), "old image\n");
    EXPECT_EQ(ReadFile(Folder / "old.mp4"), "old video\n");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"old.csv", "old.mp4", "old.png", "old.txt", "scene.txt"}));
}

// One picture for every K-th frame, at the world's pace of 1000 / (25 K) frames a second;
// the last one is the frame the image shows.
TEST_F(BatchProgramTest, AVideoHasAPictureForEveryKthFrameAtTheWorldsRate) {
    struct TCase {
        const char* Name;
        const char* Every;
        const char* Codec;
        std::size_t Pictures;
        int RateNumerator;
        int RateDenominator;
    };
    // With 12 frames, every K-th gives 12 / K pictures: 12, 4 and 2. The rates are 1000 / 25 = 40,
    // 1000 / 75 = 40/3 and 1000 / 150 = 20/3, kept as reduced fractions because the last two have
    // no exact decimal form. The name's ending picks the codec, and the capital letters of six.MP4
    // must not matter.
    const TCase Cases[] = {
        {"run.mp4", "1", "h264", 12, 40, 1},
        {"run.webm", "3", "vp9", 4, 40, 3},
        {"six.MP4", "6", "h264", 2, 20, 3},
    };
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRun Drawn =
            Run({"--batch", "--frames", "12", "--load", "scene.txt", "--video", Case.Name,
                 "--every", Case.Every, "--size", "96", "--image", "last.png"});
        ASSERT_EQ(Drawn.Status, 0) << Drawn.Errors;
        const RecordingTest::TDecodedVideo Video =
            RecordingTest::ReadVideo((Folder / Case.Name).string());
        ASSERT_EQ(Video.Error, "");
        EXPECT_EQ(Video.Codec, Case.Codec);
        EXPECT_EQ(QSize(Video.Width, Video.Height), QSize(96, 96));
        EXPECT_EQ(Video.Pictures.size(), Case.Pictures);
        EXPECT_EQ(Video.RateNumerator, Case.RateNumerator);
        EXPECT_EQ(Video.RateDenominator, Case.RateDenominator);
        ASSERT_FALSE(Video.Pictures.empty());
        // The codec's loss is well below the difference the image upside down would make.
        const QImage Last = QImage(QString::fromStdString((Folder / "last.png").string()))
                                .convertToFormat(QImage::Format_RGB888);
        // Adds up the differences of the three colour channels over the 96 x 96 pixels between the
        // video's last picture and the given image. As K divides 12 in each case, that picture is
        // frame 12, the same one last.png shows.
        const auto Difference = [&](const QImage& Image) {
            double Sum = 0;
            for (int Y = 0; Y < 96; ++Y) {
                for (int X = 0; X < 96; ++X) {
                    const RecordingTest::TRgb Shown = Video.At(Video.Pictures.size() - 1, X, Y);
                    const QColor Drawn = Image.pixelColor(X, Y);
                    Sum += std::abs(Shown.R - Drawn.red()) + std::abs(Shown.G - Drawn.green()) +
                           std::abs(Shown.B - Drawn.blue());
                }
            }
            return Sum;
        };
        // The codec changes colours a little, so equality cannot be asked for. Instead the true
        // image must be more than twice as close as the same image turned top to bottom, which
        // catches rows written in the wrong order.
        EXPECT_LT(2 * Difference(Last), Difference(Last.mirrored(false, true)));
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"last.png", "run.mp4", "run.webm", "scene.txt",
                                                   "six.MP4"}));
}

TEST_F(BatchProgramTest, AVideoThatFillsTheDiskFailsAndLeavesTheOldFile) {
    WriteCrowdedScene((Folder / "scene.txt").string(), 30);
    std::ofstream(Folder / "old.webm") << "old video\n";
    // The limit of 16 * 1024 bytes is too small for 200 pictures of this size, so writing stops
    // partway through the video.
    const TRun Full = RunWithoutDisplay({"--batch", "--frames", "200", "--load", "scene.txt",
                                         "--video", "old.webm", "--size", "200"},
                                        Folder.string(), 16 * 1024);
    EXPECT_EQ(Full.Status, 1);
    EXPECT_TRUE(Full.Errors.starts_with("Cannot write the video \"old.webm\" (")) << Full.Errors;
    // What stands between the bracket and the system's reason is left open, as it may come from
    // the video library.
    EXPECT_NE(Full.Errors.find("File too large"), std::string::npos) << Full.Errors;
    EXPECT_EQ(Full.Output, "");
    EXPECT_EQ(ReadFile(Folder / "old.webm"), "old video\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.webm", "scene.txt"}));
}

// With no frames the image shows the balls where the file puts them; with frames, where
// the last frame leaves them: a ball that falls shows lower.
TEST_F(BatchProgramTest, TheImageShowsTheLastFrameAtTheSizeAskedFor) {
    std::ofstream(Folder / "scene.txt") << "20 0.3 1 1 0 0 -2 3 0.01 0\n";  // red, at (-2, 3)
    // Gives the image's size and the first and last row that holds a red pixel, which is where the
    // ball stands.
    const auto RedRows = [this](const std::string& Name) {
        const QImage Image(QString::fromStdString((Folder / Name).string()));
        // An empty range to begin with: the first red row replaces both ends, and later ones widen
        // it. In an image 200 high, red in rows 60 to 70 turns {200, -1} into {60, 60} and at last
        // {60, 70}.
        std::pair<int, int> Rows{Image.height(), -1};
        for (int Y = 0; Y < Image.height(); ++Y) {
            for (int X = 0; X < Image.width(); ++X) {
                const QColor Colour = Image.pixelColor(X, Y);
                // Darker shades of the ball count as well, while white or grey fails the test for
                // green.
                if (Colour.red() > 100 && Colour.green() < 50) {
                    Rows = {std::min(Rows.first, Y), std::max(Rows.second, Y)};
                }
            }
        }
        return std::tuple{Image.size(), Rows};
    };
    for (const auto& [Frames, Name] :
         {std::pair{"0", "still.png"}, std::pair{"40", "fallen.png"}}) {
        const TRun Drawn = Run({"--batch", "--frames", Frames, "--load", "scene.txt", "--image",
                                Name, "--size", "200"});
        ASSERT_EQ(Drawn.Status, 0) << Drawn.Errors;
    }
    const auto [StillSize, Still] = RedRows("still.png");
    const auto [FallenSize, Fallen] = RedRows("fallen.png");
    EXPECT_EQ(StillSize, QSize(200, 200));
    EXPECT_EQ(FallenSize, QSize(200, 200));
    // (-2, 3) is above the middle of the view; 40 frames of gravity take it lower.
    EXPECT_GE(Still.first, 0);
    // Rows count downwards from 0 at the top, so in 200 rows the upper half is 0 to 99.
    EXPECT_LT(Still.second, 100);
    // The highest red row after the fall lies below the lowest one before it, so the two pictures
    // of the ball do not even overlap.
    EXPECT_GT(Fallen.first, Still.second);
}

}  // namespace
