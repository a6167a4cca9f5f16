// LoadBallsFromFile on real files named Data.txt in a fresh current directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BallEngine.h"
#include "BallFileParser.h"
#include "DataFile.h"

namespace {

using namespace BallEngine;
using namespace std::string_literals;
namespace fs = std::filesystem;

const TBallRecord Example{20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0};
// The text form of Example, 26 characters without a line break. The two must be changed together.
const std::string ExampleLine = "20 0.3 1 1 0 0 -2 3 0.01 0";

// Counts the entries of /proc/self/fd, which Linux keeps for the calling process. The listing
// holds a descriptor of its own while it runs and counts that too, so a result means something
// only when compared with another one.
std::size_t OpenDescriptorCount() {
    std::size_t Count = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator("/proc/self/fd")) {
        ++Count;
    }
    return Count;
}

// Each test stands in a fresh empty folder of its own with an empty ball list.
class DataFileTest : public ::testing::Test {
protected:
    // The ball list is global to the process, so it is emptied here as well as in TearDown. Home
    // is noted before the move into the new folder.
    void SetUp() override {
        ClearBalls();
        Home = fs::current_path();
        std::string Template = (fs::temp_directory_path() / "ballbox-datafile-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs a buffer it
        // may change, and Folder is taken from that buffer afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        fs::current_path(Folder);
    }
    void TearDown() override {
        // The process leaves the folder before it is deleted. One test removes the folder itself,
        // and the overload with an error code keeps the cleanup from throwing.
        fs::current_path(Home);
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
        ClearBalls();
    }

    static void WriteDataFile(const std::string& Bytes) {
        // Truncating drops what an earlier case wrote. The stream closes when the function
        // returns, so the bytes are in the file before the caller loads it.
        std::ofstream File("Data.txt", std::ios::binary | std::ios::trunc);
        File << Bytes;
        ASSERT_TRUE(File.good());
    }

    // The balls in file order, oldest first.
    static std::vector<TBall> BallsInFileOrder() {
        std::vector<TBall> Balls;
        // The list starts at the newest ball, so the walk collects them backwards and the reverse
        // below restores file order. The copies keep their Next pointers into the live list; don't
        // follow them after ClearBalls.
        for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
            Balls.push_back(*Ball);
        }
        std::reverse(Balls.begin(), Balls.end());
        return Balls;
    }

    // Loads and expects the given error with its message.
    static void ExpectLoadFails(int Code, const std::string& Message) {
        // Only EInOutError is caught. An exception of another type leaves the helper and fails the
        // test through the framework.
        try {
            LoadBallsFromFile();
            ADD_FAILURE() << "the load succeeded; expected error " << Code << " " << Message;
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.ErrorCode, Code);
            EXPECT_EQ(std::string(Error.what()), Message);
        }
    }

    fs::path Home;
    fs::path Folder;
};

// Compares with ==, unlike the parser tests, so -0 and 0 count as equal here.
void ExpectBall(const TBall& Ball, const TBallRecord& Record, const std::string& Where) {
    EXPECT_EQ(Ball.Polygons, Record.Polygons) << Where;
    EXPECT_EQ(Ball.Radius, Record.Radius) << Where;
    EXPECT_EQ(Ball.Weight, Record.Weight) << Where;
    EXPECT_EQ(Ball.ColorR, Record.ColorR) << Where;
    EXPECT_EQ(Ball.ColorG, Record.ColorG) << Where;
    EXPECT_EQ(Ball.ColorB, Record.ColorB) << Where;
    EXPECT_EQ(Ball.X, Record.X) << Where;
    EXPECT_EQ(Ball.Y, Record.Y) << Where;
    EXPECT_EQ(Ball.SpeedX, Record.SpeedX) << Where;
    EXPECT_EQ(Ball.SpeedY, Record.SpeedY) << Where;
    // The file has no value for TimeStep; a newly loaded ball must start with zero.
    EXPECT_EQ(Ball.TimeStep, 0.0) << Where;
}

void ExpectBalls(const std::vector<TBall>& Balls, const std::vector<TBallRecord>& Records,
                 const std::string& Where) {
    ASSERT_EQ(Balls.size(), Records.size()) << Where;
    for (std::size_t Index = 0; Index < Balls.size(); ++Index) {
        ExpectBall(Balls[Index], Records[Index], Where + ", ball " + std::to_string(Index));
    }
}

// Balls lists what must be in the list after the load, also when the load fails: records completed
// before the error keep their balls.
struct TFileCase {
    const char* Name;
    std::string Bytes;
    std::vector<TBallRecord> Balls;  // in file order
    int ErrorCode = 0;               // 0: the load succeeds
    std::string Message = {};
};

// The long tokens sit at the limits. "1.", 61 zeros and a 5 make 64 characters, and the 5 stands
// too far down to move the value from 1; one zero more makes 65 and fails. 31 zeros and a 2 make
// an integer of 32 characters. The last case shows that the load sets no limits on values: a
// negative polygon count and infinite sizes are taken as read.
const std::vector<TFileCase>& FileCases() {
    static const std::vector<TFileCase> Cases = {
        {"the example on one line", ExampleLine, {Example}},
        {"the example over ten lines", "20\n0.3\n1\n1\n0\n0\n-2\n3\n0.01\n0\n", {Example}},
        {"two records on one line", ExampleLine + " " + ExampleLine, {Example, Example}},
        {"a trailing line break adds no ball", ExampleLine + "\r\n", {Example}},
        {"trailing blanks add no ball", ExampleLine + " \t\n\n  ", {Example}},
        {"only a line break", "\n", {}},
        {"an empty file", "", {}},
        {"a file of blanks only", " \t \r\n \f ", {}},
        {"Ctrl+Z first", "\x1a" + ExampleLine, {}},
        {"eleven values", ExampleLine + " 7\n", {Example}, 100, "Read beyond end of file"},
        {"a record cut short",
         ExampleLine + "\n20 0.3 1 1 0",
         {Example},
         100,
         "Read beyond end of file"},
        {"a real with a comma", "20 0,5 1 1 0 0 -2 3 0.01 0\n", {}, 106, "Invalid numeric input"},
        {"5. and .5 and 1e-2", "7 5. .5 1e-2 0 0 0 0 0 0", {{7, 5, 0.5, 0.01, 0, 0, 0, 0, 0, 0}}},
        {"a polygon count with a point",
         "20.0 0.3 1 1 0 0 -2 3 0.01 0",
         {},
         106,
         "Invalid numeric input"},
        {"$14 and $FFFFFFFF",
         "$14 1 1 1 1 1 1 1 1 1\n$FFFFFFFF 1 1 1 1 1 1 1 1 1\n",
         {{20, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {-1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"a bad third record keeps the first two",
         ExampleLine + "\n" + ExampleLine + "\n5 0.1 1 red 0 0 0 0 0 0\n" + ExampleLine,
         {Example, Example},
         106,
         "Invalid numeric input"},
        {"Ctrl+Z after the second record",
         ExampleLine + "\n" + ExampleLine + "\x1a" + ExampleLine,
         {Example, Example}},
        {"Ctrl+Z inside a record",
         ExampleLine + "\n20 0.3\x1a 1 1 0 0 -2 3 0.01 0",
         {Example},
         100,
         "Read beyond end of file"},
        {"a real token of 64 characters",
         "20 1." + std::string(61, '0') + "5 5 1 0 0 -2 3 0.01 0",
         {{20, 1, 5, 1, 0, 0, -2, 3, 0.01, 0}}},
        {"a real token of 65 characters",
         ExampleLine + "\n20 1." + std::string(62, '0') + "5 5 1 0 0 -2 3 0.01 0",
         {Example},
         106,
         "Invalid numeric input"},
        {"an integer token of 32 characters",
         std::string(31, '0') + "2 5 1 1 0 0 -2 3 0.01 0",
         {{2, 5, 1, 1, 0, 0, -2, 3, 0.01, 0}}},
        {"an integer token of 33 characters",
         ExampleLine + "\n" + std::string(32, '0') + "2 5 1 1 0 0 -2 3 0.01 0",
         {Example},
         106,
         "Invalid numeric input"},
        {"values out of any sensible range",
         "-7 -1e400 1e400 -3 9 0 1e-400 5e300 -0 0",
         {{-7, -HUGE_VAL, HUGE_VAL, -3, 9, 0, 0, 5e300, 0, 0}}},
    };
    return Cases;
}

TEST_F(DataFileTest, LoadsTheBallsOfEachFileOrFailsWithItsError) {
    for (const TFileCase& Case : FileCases()) {
        // SetUp runs once for the whole test, not for each case, so the balls of the case before
        // must go here.
        ClearBalls();
        WriteDataFile(Case.Bytes);
        // Counted after the data file is written and closed, so any difference after the load
        // comes from the load. It is compared on success and on failure alike.
        const std::size_t Descriptors = OpenDescriptorCount();
        if (Case.ErrorCode == 0) {
            EXPECT_NO_THROW(LoadBallsFromFile()) << Case.Name;
        } else {
            // ExpectLoadFails knows nothing of the case, so the trace adds its name to a failure.
            SCOPED_TRACE(Case.Name);
            ExpectLoadFails(Case.ErrorCode, Case.Message);
        }
        EXPECT_EQ(OpenDescriptorCount(), Descriptors) << Case.Name << ": the file stayed open";
        ExpectBalls(BallsInFileOrder(), Case.Balls, Case.Name);
    }
}

TEST_F(DataFileTest, AddsToTheBallsAlreadyThereAndLeavesTheLastRecordNewest) {
    // An older ball, told from the loaded ones by its polygon count of 5 and radius of 9.
    AddBall(5, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    const TBallRecord Last{3, 0.5, 2, 0, 1, 0, 1, -1, 0, 0.02};
    WriteDataFile(ExampleLine + "\n3 0.5 2 0 1 0 1 -1 0 0.02\n");
    LoadBallsFromFile();
    // One ball from before and two from the file. It must be an assert, as the lines below follow
    // Next twice.
    ASSERT_EQ(BallCount(), 3);
    ExpectBall(*BallHead, Last, "newest");
    EXPECT_EQ(CurrentBall, BallHead);
    ExpectBall(*BallHead->Next, Example, "middle");
    EXPECT_EQ(BallHead->Next->Next->Polygons, 5);
    EXPECT_EQ(BallHead->Next->Next->Radius, 9);

    // Removal takes the newest ball, which is the last record's, and the record before it moves to
    // the head.
    RemoveLastBall();
    ExpectBall(*BallHead, Example, "newest after removing the last record's ball");
}

TEST_F(DataFileTest, LoadingTwiceAddsTheBallsTwice) {
    const TBallRecord Second{3, 0.5, 2, 0, 1, 0, 1, -1, 0, 0.02};
    WriteDataFile(ExampleLine + "\n3 0.5 2 0 1 0 1 -1 0 0.02\n");
    LoadBallsFromFile();
    // Nothing is cleared between the loads, so the second adds its balls behind the first load's
    // in file order.
    LoadBallsFromFile();
    ExpectBalls(BallsInFileOrder(), {Example, Second, Example, Second}, "after two loads");
}

// Tokens and records that run across the reader's block boundary: a real of the longest
// length reads, one a character longer fails wherever the boundary cuts it.
TEST_F(DataFileTest, ReadsTokensThatStraddleTheBlockBoundary) {
    // Two characters, 61 zeros and a 5: 64 in all, the longest real allowed. The length is written
    // out here, so a change of MaxRealToken needs a change here too.
    const std::string Longest = "1." + std::string(61, '0') + "5";
    const TBallRecord Expected{20, 1, 5, 1, 0, 0, -2, 3, 0.01, 0};
    for (const std::string& Token : {Longest, Longest + "0"}) {
        const bool TooLong = Token.size() > MaxRealToken;
        const std::string Record = "20 " + Token + " 5 1 0 0 -2 3 0.01 0";
        // Moves the boundary through the record one byte at a time. With Before at 1 only the 2 of
        // "20" lies in the first block; at the last step the record and its line break end exactly
        // with the block.
        for (std::size_t Before = 1; Before <= Record.size() + 1; ++Before) {
            ClearBalls();
            // The example line and the blanks fill the block up to Before bytes from its end. The
            // block must be longer than both records together, or the unsigned subtraction would
            // wrap round; at least one blank must remain to part the two records.
            WriteDataFile(ExampleLine +
                          std::string(DataFileBlockSize - Before - ExampleLine.size(), ' ') +
                          Record + "\n");
            const std::string Where = std::to_string(Token.size()) + "-character token, record " +
                                      std::to_string(Before) + " bytes before the boundary";
            if (TooLong) {
                SCOPED_TRACE(Where);
                ExpectLoadFails(106, "Invalid numeric input");
                // The good record before the long token must have added its ball, and the failed
                // one none.
                ExpectBalls(BallsInFileOrder(), {Example}, Where);
            } else {
                ASSERT_NO_THROW(LoadBallsFromFile()) << Where;
                ExpectBalls(BallsInFileOrder(), {Example, Expected}, Where);
            }
        }
    }
}

TEST_F(DataFileTest, ReadsAFileOfManyBlocks) {
    std::string Text;
    std::vector<TBallRecord> Expected;
    for (int Index = 0; Index < 20000; ++Index) {
        // Eighths are exact in binary and need at most three decimals, while to_string writes six,
        // so the text reads back to the same double: 3 / 8.0 is written as 0.375000.
        const double Value = Index / 8.0;
        // Each record whose index divides by 7 is broken over two lines after its second value, so
        // records don't match lines.
        Text += std::to_string(Index) + " " + std::to_string(Value) + (Index % 7 ? " " : "\n\t") +
                "1 0.5 0.25 0 -1.5 2 1e-3 -0.125\n";
        Expected.push_back({Index, Value, 1, 0.5, 0.25, 0, -1.5, 2, 1e-3, -0.125});
    }
    // Guards the purpose of the test: with a much larger block size the text would no longer span
    // many blocks.
    ASSERT_GT(Text.size(), 10 * DataFileBlockSize);
    WriteDataFile(Text);
    LoadBallsFromFile();
    ExpectBalls(BallsInFileOrder(), Expected, "many blocks");
}

TEST_F(DataFileTest, MissingFileIsNotFound) {
    AddBall(5, 9, 9, 9, 9, 9, 9, 9, 9, 9);
    ExpectLoadFails(2, "File not found");
    // The ball from before the failed load must still be there.
    EXPECT_EQ(BallCount(), 1);
}

TEST_F(DataFileTest, DanglingLinkIsNotFound) {
    // The link itself exists, but opening it follows it to a name that doesn't, which must give
    // the same error as no file at all.
    ASSERT_EQ(symlink("Elsewhere.txt", "Data.txt"), 0);
    ExpectLoadFails(2, "File not found");
}

TEST_F(DataFileTest, DirectoryNamedDataTxtIsDenied) {
    ASSERT_EQ(mkdir("Data.txt", 0755), 0);
    // Linux lets a directory be opened for reading, so the refusal must not leave a descriptor
    // behind.
    const std::size_t Descriptors = OpenDescriptorCount();
    ExpectLoadFails(5, "File access denied");
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    EXPECT_EQ(BallCount(), 0);
}

TEST_F(DataFileTest, UnreadableFileIsDenied) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, which reads a file whatever its permission bits, so "
                        "an unreadable Data.txt cannot be made here";
    }
    WriteDataFile(ExampleLine);
    // With no permission bits even the owner can't read the file. Deleting it depends on the
    // folder's bits, so TearDown still can.
    ASSERT_EQ(chmod("Data.txt", 0), 0);
    ExpectLoadFails(5, "File access denied");
    EXPECT_EQ(BallCount(), 0);
}

// As root, the same case in a child process that gives up root for the nobody user.
TEST_F(DataFileTest, UnreadableFileIsDeniedToAnotherUser) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to switch to another user; UnreadableFileIsDenied covers it";
    }
    WriteDataFile(ExampleLine);
    // mkdtemp makes the folder for its owner only. Without this, the other user would be stopped
    // at the folder and the file's own bits would go untested.
    ASSERT_EQ(chmod(".", 0755), 0);
    ASSERT_EQ(chmod("Data.txt", 0200), 0);
    // Giving up root can't be undone in this process, so a child does it and reports through its
    // exit code: 0 for the expected error, 1 for any other outcome, 2 when the switch fails.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        constexpr uid_t Nobody = 65534;
        // The group goes first: after setuid the process is no longer root and may not change its
        // group.
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0) {
            // _exit leaves at once, without the rest of the test, TearDown or the exit handlers,
            // which belong to the parent.
            _exit(2);
        }
        try {
            LoadBallsFromFile();
        } catch (const EInOutError& Error) {
            _exit(Error.ErrorCode == 5 && std::string(Error.what()) == "File access denied" &&
                          BallCount() == 0
                      ? 0
                      : 1);
        }
        // Reached only when the load returned without an error.
        _exit(1);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    // The exit code means something only after a normal exit, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(Status));
    ASSERT_NE(WEXITSTATUS(Status), 2) << "could not switch to the nobody user";
    EXPECT_EQ(WEXITSTATUS(Status), 0)
        << "the load as nobody did not fail with 5 File access denied";
}

TEST_F(DataFileTest, RemovedCurrentFolderIsAnInvalidFilename) {
    // Linux allows an empty current folder to be removed. Opening a name in it then fails just as
    // for a missing file, yet the load must report 3 here and not 2.
    ASSERT_EQ(rmdir(Folder.c_str()), 0);
    ExpectLoadFails(3, "Invalid filename");
}

TEST_F(DataFileTest, OtherSystemErrorsNameTheirCode) {
    // A link to itself: the system gives up following it (ELOOP).
    ASSERT_EQ(symlink("Data.txt", "Data.txt"), 0);
    // An error without a code of its own passes the system's number on, both as ErrorCode and at
    // the end of the message.
    ExpectLoadFails(ELOOP, "I/O error " + std::to_string(ELOOP));
}

TEST_F(DataFileTest, NoFreeDescriptorIsTooManyOpenFiles) {
    WriteDataFile(ExampleLine);
    // UndefinedBehaviorSanitizer's type check needs a free descriptor the first time it
    // meets a class; let it meet the error class while descriptors are still free.
    try {
        throw EInOutError(0, "");
    } catch (const EInOutError& Error) {
        ASSERT_EQ(Error.ErrorCode, 0);
    }
    rlimit Saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &Saved), 0);
    rlimit Low = Saved;
    // Only the soft limit drops, to 256 at most, so the loop below ends soon. The hard limit
    // stays, which lets the old value be set again at the end.
    Low.rlim_cur = std::min<rlim_t>(Saved.rlim_cur, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &Low), 0);
    std::vector<int> Filler;
    for (;;) {
        const int Descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (Descriptor < 0) {
            break;
        }
        Filler.push_back(Descriptor);
    }
    // Taken at once, since later calls may overwrite errno.
    const int FillError = errno;
    ExpectLoadFails(4, "Too many open files");
    // The descriptors are freed and the limit restored before the remaining checks, so that later
    // tests can open files again.
    for (const int Descriptor : Filler) {
        close(Descriptor);
    }
    setrlimit(RLIMIT_NOFILE, &Saved);
    // Shows that the filling stopped at the descriptor limit and not because /dev/null would not
    // open.
    EXPECT_EQ(FillError, EMFILE);
    EXPECT_EQ(BallCount(), 0);
}

// Makes a Unix socket named Data.txt; the socket stays open until the test ends.
void MakeSocket() {
    const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // The name is relative to the test's folder. sun_path is short, and a full path in the
    // temporary folder might not fit.
    std::strcpy(Address.sun_path, "Data.txt");
    // bind is what creates the file Data.txt.
    ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
}

// Whatever Data.txt is when it is not a regular file, the load refuses it at once and adds
// nothing. Each load runs in a child process that an alarm ends if the load hangs, as it
// did on an endless device or a FIFO without a writer.
TEST_F(DataFileTest, AnythingButARegularFileIsDeniedAtOnce) {
    // Each Make puts one kind of object under the name Data.txt. The endless ones would hang a
    // load that reads them, while /dev/null would read as an empty file and let the load succeed,
    // so the load has to look at the kind of file and not at its contents.
    const struct {
        const char* Name;
        std::function<void()> Make;
    } Cases[] = {
        {"a FIFO without a writer", [] { ASSERT_EQ(mkfifo("Data.txt", 0644), 0); }},
        {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "Data.txt"), 0); }},
        {"a link to a link to /dev/zero",
         [] {
             ASSERT_EQ(symlink("/dev/zero", "Zero"), 0);
             ASSERT_EQ(symlink("Zero", "Data.txt"), 0);
         }},
        {"a link to /dev/null", [] { ASSERT_EQ(symlink("/dev/null", "Data.txt"), 0); }},
        {"a socket", MakeSocket},
        {"a directory", [] { ASSERT_EQ(mkdir("Data.txt", 0755), 0); }},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Clears away the object of the case before. remove_all deletes a link and not its target,
        // so the devices are left alone, and a missing name is no error.
        fs::remove_all("Data.txt");
        fs::remove_all("Zero");
        Case.Make();
        const pid_t Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            // Set in the child, because a fork doesn't inherit a pending alarm. SIGALRM ends the
            // process by default, so a hang costs ten seconds and not the whole run.
            alarm(10);
            // With one ball already there, a count of 1 after the load shows that none was added
            // and none lost.
            AddBall(5, 9, 9, 9, 9, 9, 9, 9, 9, 9);
            const std::size_t Descriptors = OpenDescriptorCount();
            try {
                LoadBallsFromFile();
            } catch (const EInOutError& Error) {
                _exit(Error.ErrorCode == 5 && std::string(Error.what()) == "File access denied" &&
                              BallCount() == 1 && OpenDescriptorCount() == Descriptors
                          ? 0
                          : 1);
            }
            // The load returned without an error; 2 keeps this apart from the 1 of a wrong error
            // or a leftover.
            _exit(2);
        }
        int Status = 0;
        ASSERT_EQ(waitpid(Child, &Status, 0), Child);
        // Comes before the check for a normal exit so that a hang gets a message of its own.
        ASSERT_FALSE(WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM) << "the load hung";
        ASSERT_TRUE(WIFEXITED(Status));
        EXPECT_NE(WEXITSTATUS(Status), 2) << "the load succeeded";
        EXPECT_EQ(WEXITSTATUS(Status), 0)
            << "not 5 File access denied, a ball was added or the file stayed open";
    }
}

TEST_F(DataFileTest, ALinkToARegularFileStillLoads) {
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the load.
    std::ofstream("Balls.txt") << ExampleLine;
    ASSERT_EQ(symlink("Balls.txt", "Data.txt"), 0);
    LoadBallsFromFile();
    ExpectBalls(BallsInFileOrder(), {Example}, "through the link");
}

// A load that would pass the ball limit fails at the first record beyond it; the records
// before it have added their balls.
TEST_F(DataFileTest, ALoadStopsAtTheBallLimit) {
    // Leaves room for two balls, while the file below holds three records.
    for (std::int32_t Index = 0; Index < MaxBalls - 2; ++Index) {
        AddBall(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    const TBallRecord Second{3, 0.5, 2, 0, 1, 0, 1, -1, 0, 0.02};
    WriteDataFile(ExampleLine + "\n3 0.5 2 0 1 0 1 -1 0 0.02\n" + ExampleLine + "\n");
    const std::size_t Descriptors = OpenDescriptorCount();
    try {
        LoadBallsFromFile();
        ADD_FAILURE() << "the load passed the limit";
    } catch (const ETooManyBalls& Error) {
        // The message spells out the limit, so a change of MaxBalls needs a change here.
        EXPECT_STREQ(Error.what(), "Too many balls: at most 1000000");
    }
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    ASSERT_EQ(BallCount(), MaxBalls);
    ExpectBall(*BallHead, Second, "newest");
    ExpectBall(*BallHead->Next, Example, "second newest");
    // The third newest is one of the zero balls from before the load, so exactly two records were
    // added.
    EXPECT_EQ(BallHead->Next->Next->Radius, 0);
}

// The progress report: the bytes read after each block, up to the file's size, and a
// report that says stop ends the load after that block with its balls still there.
TEST_F(DataFileTest, ReportsProgressAfterEachBlockAndStopsWhenAsked) {
    std::string Text;
    // Whole lines of 27 bytes are added until three blocks are full. The text has to run a little
    // past them to give the short fourth block expected below, so three blocks must not be a
    // multiple of 27 bytes.
    while (Text.size() < 3 * DataFileBlockSize) {
        Text += ExampleLine + "\n";
    }
    WriteDataFile(Text);
    const std::uint64_t Records = Text.size() / (ExampleLine.size() + 1);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> Reports;
    // Returning true from the report asks for the next block; the load itself returns true when it
    // has read to the end.
    EXPECT_TRUE(LoadBallsFromPath("Data.txt", [&](std::uint64_t Read, std::uint64_t Size) {
        Reports.emplace_back(Read, Size);
        return true;
    }));
    EXPECT_EQ(static_cast<std::uint64_t>(BallCount()), Records);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> Wanted = {
        {DataFileBlockSize, Text.size()},
        {2 * DataFileBlockSize, Text.size()},
        {3 * DataFileBlockSize, Text.size()},
        {Text.size(), Text.size()},
    };
    EXPECT_EQ(Reports, Wanted);

    ClearBalls();
    const std::size_t Descriptors = OpenDescriptorCount();
    int Calls = 0;
    EXPECT_FALSE(
        LoadBallsFromPath("Data.txt", [&](std::uint64_t, std::uint64_t) { return ++Calls < 2; }));
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(OpenDescriptorCount(), Descriptors);
    // Only records complete within the two blocks read have added balls, so the division rounds
    // down: blocks of 100 bytes would give 200 / 27, or 7 balls. The record cut by the stop raises
    // no error.
    EXPECT_EQ(static_cast<std::uint64_t>(BallCount()),
              2 * DataFileBlockSize / (ExampleLine.size() + 1));
}

}  // namespace
