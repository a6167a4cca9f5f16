// SaveBallsToPath: what it writes, that the reader loads it back bit for bit, what it
// leaves out, and that a failed save leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "BallFileWriter.h"

namespace {

using namespace BallEngine;
namespace fs = std::filesystem;

// Saves the global ball list to files in a fresh temporary folder and checks the bytes written,
// the balls read back, the count of those left out and what a failed save leaves on disk. Scenes
// are compared as bit patterns taken oldest ball first, which is also the order of the records.
// Loading adds to the list already there, so a round trip takes its snapshot, saves, clears the
// list and only then loads. Failures are provoked in a forked child, whose changed user, limits
// and environment end with it, while the parent inspects the folder afterwards.
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The saved fields of a ball as bits, in file order.
using TBits = std::vector<std::uint64_t>;

// Bits are compared because == on doubles takes -0.0 and 0.0 as equal and would miss a lost sign.
// The polygon count passes through 32 unsigned bits, so -7 becomes 4294967289; a plain int32 would
// be a narrowing error in this braced list. TimeStep is absent because the file does not hold it.
TBits BitsOf(const TBall& Ball) {
    return {static_cast<std::uint32_t>(Ball.Polygons), std::bit_cast<std::uint64_t>(Ball.Radius),
            std::bit_cast<std::uint64_t>(Ball.Weight), std::bit_cast<std::uint64_t>(Ball.ColorR),
            std::bit_cast<std::uint64_t>(Ball.ColorG), std::bit_cast<std::uint64_t>(Ball.ColorB),
            std::bit_cast<std::uint64_t>(Ball.X),      std::bit_cast<std::uint64_t>(Ball.Y),
            std::bit_cast<std::uint64_t>(Ball.SpeedX), std::bit_cast<std::uint64_t>(Ball.SpeedY)};
}

// The list, oldest ball first, as bits.
std::vector<TBits> ListBits() {
    std::vector<TBits> Balls;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(BitsOf(*Ball));
    }
    // BallHead is the ball added last, so the walk along Next runs from newest to oldest and has
    // to be turned round to match the file.
    std::reverse(Balls.begin(), Balls.end());
    return Balls;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const fs::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

void WriteFile(const fs::path& Path, const std::string& Text) {
    // The stream is a temporary: it is closed at the end of this statement, so the text is in the
    // file before the caller goes on. Old content is cut off, but an existing file keeps its mode.
    std::ofstream(Path, std::ios::binary) << Text;
}

// Reals must hold at least nine values in record order: radius, weight, three colours, place,
// speed. The indexing is not checked.
void AddValues(std::int32_t Polygons, const std::vector<double>& Reals) {
    AddBall(Polygons, Reals[0], Reals[1], Reals[2], Reals[3], Reals[4], Reals[5], Reals[6],
            Reals[7], Reals[8]);
}

// Each test works in a fresh folder of its own with an empty list.
class BallFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global to the process, so balls left by an earlier test would otherwise be
        // saved with this one's.
        ClearBalls();
        std::string Template = (fs::temp_directory_path() / "ballbox-scene-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, which is why it gets the
        // string's own buffer and Folder is set only afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
    }
    void TearDown() override {
        ClearBalls();
        // A test may have taken away the write permission of the folder, and without it the
        // entries inside could not be removed.
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }

    // The names in the folder, to see that no temporary file is left behind.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> Names;
        for (const auto& Entry : fs::directory_iterator(Folder)) {
            Names.push_back(Entry.path().filename().string());
        }
        // A directory iterator promises no order, so two listings can be compared only once
        // sorted.
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    fs::path Folder;
};

// Each real has its shortest digits and a point even where none is needed: 1 is written as 1.0 and
// 1e100 as 1.0e+100. The sign of -0.0 stays.
TEST_F(BallFileWriterTest, WritesOneRecordPerLineOldestFirstEveryRealWithAPointInAnyLocale) {
    AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    AddBall(-7, 0.1, 2.5, 0.25, 0.5, 0.75, 1e100, -0.0, 5e-324, -1.5e-7);
    const char* Previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the next setlocale call may overwrite the storage that Previous
    // points to.
    const std::string Saved = Previous != nullptr ? Previous : "C";
    std::setlocale(LC_ALL, "ru_RU.UTF-8");  // a comma locale, when it is installed
    const std::int32_t LeftOut = SaveBallsToPath((Folder / "Data.txt").string());
    std::setlocale(LC_ALL, Saved.c_str());
    EXPECT_EQ(LeftOut, 0);
    EXPECT_EQ(ReadFile(Folder / "Data.txt"),
              "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n"
              "-7 0.1 2.5 0.25 0.5 0.75 1.0e+100 -0.0 5.0e-324 -1.5e-07\n");
}

TEST_F(BallFileWriterTest, AnEmptyListSavesAnEmptyFileThatLoadsNoBall) {
    // The old record makes the check meaningful: had the save left the file alone, it would still
    // hold this line and load one ball.
    WriteFile(Folder / "Data.txt", "20 0.3 1 1 0 0 -2 3 0.01 0\n");
    EXPECT_EQ(SaveBallsToPath((Folder / "Data.txt").string()), 0);
    EXPECT_EQ(ReadFile(Folder / "Data.txt"), "");
    LoadBallsFromPath((Folder / "Data.txt").string());
    EXPECT_EQ(BallCount(), 0);
}

// A real of any bit pattern that is finite, with the odd values drawn more often.
double OddReal(std::mt19937_64& Random) {
    // The last value lies above 2^53, where doubles are 16 apart at this size: the one stored is
    // 123456789012345680. The smallest normal number divided by three gives a subnormal one.
    static const double Odd[] = {-0.0,
                                 0.0,
                                 -1.0,
                                 std::numeric_limits<double>::denorm_min(),
                                 -std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::min() / 3,
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max(),
                                 -std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::epsilon(),
                                 0.1,
                                 -0.3,
                                 1e308,
                                 1e-308,
                                 123456789012345678.0};
    // About one draw in three comes from the table; the others are 64 random bits read as a
    // double.
    if (Random() % 3 == 0) {
        return Odd[Random() % std::size(Odd)];
    }
    for (;;) {
        const double Value = std::bit_cast<double>(Random());
        // An exponent of all ones means an infinity or NaN, one pattern in 2048, so a second draw
        // is rarely needed.
        if (std::isfinite(Value)) {
            return Value;
        }
    }
}

TEST_F(BallFileWriterTest, RandomScenesLoadBackBitForBitInTheSameOrder) {
    // The seed is fixed, so a failing scene number names the same scene on the next run.
    std::mt19937_64 Random(1221);
    const std::string Path = (Folder / "scene.txt").string();
    for (int Scene = 0; Scene < 20; ++Scene) {
        ClearBalls();
        const int Count = 1 + static_cast<int>(Random() % 200);
        for (int Index = 0; Index < Count; ++Index) {
            std::vector<double> Reals;
            for (int Value = 0; Value < 9; ++Value) {
                Reals.push_back(OddReal(Random));
            }
            // The low 32 bits are taken as a signed number, so negative polygon counts occur as
            // well.
            AddValues(static_cast<std::int32_t>(static_cast<std::uint32_t>(Random())), Reals);
            BallHead->TimeStep = 0.001;  // as after a step; the file does not hold it
        }
        const std::vector<TBits> Before = ListBits();
        ASSERT_EQ(SaveBallsToPath(Path), 0);
        ClearBalls();
        LoadBallsFromPath(Path);
        ASSERT_EQ(ListBits(), Before) << "scene " << Scene;
        for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
            // The 0.001 set before the save must not come back: a loaded ball starts with a step
            // of zero.
            ASSERT_EQ(Ball->TimeStep, 0.0);
        }
    }
}

// The save writes a long scene out piece by piece: a scene of some megabytes comes back
// whole, each record once and in its place.
TEST_F(BallFileWriterTest, AMegabytesLongSceneLoadsBackBitForBit) {
    std::mt19937_64 Random(1222);
    std::string Expected;
    for (int Index = 0; Index < 20000; ++Index) {
        std::vector<double> Reals;
        for (int Value = 0; Value < 9; ++Value) {
            Reals.push_back(OddReal(Random));
        }
        // The index serves as polygon count and makes each record different, so a lost, repeated
        // or swapped one shows.
        AddValues(Index, Reals);
        // The ball just added is at BallHead, so the records gather oldest first, as the save must
        // write them.
        AppendBallRecord(Expected, *BallHead);
    }
    // More than 2097152 bytes are required, so that the scene is certain to be a long one.
    ASSERT_GT(Expected.size(), 2u << 20);
    const std::vector<TBits> Before = ListBits();
    const fs::path Path = Folder / "scene.txt";
    ASSERT_EQ(SaveBallsToPath(Path.string()), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(ReadFile(Path) == Expected) << "the file is not the records in order";
    ClearBalls();
    LoadBallsFromPath(Path.string());
    EXPECT_TRUE(ListBits() == Before);
}

TEST_F(BallFileWriterTest, BallsWithValuesThatAreNotFiniteAreLeftOutAndCounted) {
    // Ball k (k = 0..8) holds a non-finite value in its real field k; the finite balls
    // between them must be saved in order.
    const double Bad[] = {NaN, Infinity, -Infinity};
    std::vector<TBits> Kept;
    for (int Field = 0; Field < 9; ++Field) {
        AddValues(Field, {0.1, 1, 0.5, 0.5, 0.5, 1, 2, 0.01, 0.02});
        // Taken before the bad ball is added, while BallHead is still the finite one.
        Kept.push_back(BitsOf(*BallHead));
        std::vector<double> Reals = {0.2, 2, 0.1, 0.2, 0.3, -1, -2, 0.03, 0.04};
        // The three bad values take turns: radius gets NaN, weight infinity, red minus infinity,
        // green NaN again, and so on through the nine fields.
        Reals[Field] = Bad[Field % 3];
        AddValues(100 + Field, Reals);
    }
    const std::string Path = (Folder / "Data.txt").string();
    EXPECT_EQ(SaveBallsToPath(Path), 9);
    EXPECT_EQ(BallCount(), 18) << "the list itself is not changed";
    ClearBalls();
    LoadBallsFromPath(Path);
    EXPECT_EQ(ListBits(), Kept);

    EXPECT_EQ(LeftOutMessage(1),
              "1 ball was left out of the file: a value of it is not a finite number (NaN or an "
              "infinity), which the ball file cannot hold.");
    EXPECT_EQ(LeftOutMessage(9),
              "9 balls were left out of the file: each has a value that is not a finite number "
              "(NaN or an infinity), which the ball file cannot hold.");
}

TEST_F(BallFileWriterTest, ASaveReplacesALongerOldFileAndKeepsItsMode) {
    const fs::path Path = Folder / "Data.txt";
    // Far longer than the one record saved over it, so any rest of the old text would show in the
    // comparison.
    WriteFile(Path, std::string(10000, '7'));
    ASSERT_EQ(chmod(Path.c_str(), 0640), 0);
    AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    SaveBallsToPath(Path.string());
    EXPECT_EQ(ReadFile(Path), "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n");
    struct stat Status;
    ASSERT_EQ(stat(Path.c_str(), &Status), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Data.txt"});
}

TEST_F(BallFileWriterTest, ANewFileGetsTheModeOfTheUmask) {
    // With 027 masked out, the usual 0666 of a new file becomes 0640. The umask belongs to the
    // whole process, so it is put back before anything is asserted.
    const mode_t Previous = umask(027);
    AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    SaveBallsToPath((Folder / "new.txt").string());
    umask(Previous);
    struct stat Status;
    ASSERT_EQ(stat((Folder / "new.txt").c_str(), &Status), 0);
    EXPECT_EQ(Status.st_mode & 07777, 0640u);
}

// Runs Save in a child process and returns its exit status: 0 when it threw
// ESaveError whose message holds every text of Expected, 1 otherwise.
int SaveInChild(const std::function<void()>& Prepare, const std::string& Path,
                const std::vector<std::string>& Expected) {
    // The child gets a copy of the ball list and the process state, so nothing Prepare changes
    // there reaches the later cases.
    const pid_t Child = fork();
    if (Child == 0) {
        // Prepare may itself end the child, with status 2 or 3, when the failure could not be set
        // up; the caller tells these from 1.
        Prepare();
        try {
            SaveBallsToPath(Path);
        } catch (const ESaveError& Error) {
            const std::string Message = Error.what();
            for (const std::string& Text : Expected) {
                if (Message.find(Text) == std::string::npos) {
                    _exit(1);
                }
            }
            // _exit skips the exit handlers and destructors inherited from the test process, which
            // must run only in the parent.
            _exit(0);
        }
        _exit(1);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    // A child killed by a signal gives 128 plus its number, which cannot be mistaken for the
    // statuses 0 to 3.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// Prepare changes what is on disk and runs in the test process; InChild changes the process itself
// and so must stay in the child. Message lists fragments that must all appear in the error, and
// the test adds the quoted full path to them.
struct TFailureCase {
    const char* Name;
    const char* Target;                                   // in the test's folder
    std::function<void(const fs::path& Folder)> Prepare;  // run before the save
    std::function<void()> InChild;                        // run in the child before the save
    std::vector<std::string> Message;
};

constexpr uid_t Nobody = 65534;

void BecomeNobody() {
    // The group goes first: once setuid has given up root, the process may no longer change its
    // group.
    if (setgid(Nobody) != 0 || setuid(Nobody) != 0) {
        _exit(2);
    }
}

// A scene of about 2 MB, so that a small file size limit stops its writing.
void AddLargeScene() {
    for (int Index = 0; Index < 30000; ++Index) {
        AddBall(Index, 0.1234567, 1.234567, 0.1, 0.2, 0.3, Index * 1e-3, -Index * 1e-3, 0.001,
                0.002);
    }
}

const std::vector<TFailureCase>& FailureCases() {
    static const std::vector<TFailureCase> Cases = {
        {"the target is a folder",
         "Data.txt",
         [](const fs::path& Folder) {
             fs::remove(Folder / "Data.txt");
             fs::create_directory(Folder / "Data.txt");
             // The file inside lets the test see afterwards that the folder and its content were
             // left alone.
             WriteFile(Folder / "Data.txt" / "inside", "old");
         },
         [] {},
         {"Data.txt\"", "it is a folder"}},
        {"the folder does not exist",
         "nowhere/Data.txt",
         [](const fs::path&) {},
         [] {},
         {"cannot create a temporary file in", "No such file or directory"}},
        {"a folder the user cannot write",
         "Data.txt",
         [](const fs::path& Folder) { chmod(Folder.c_str(), 0555); },
         [] {
             // Another user is already stopped by mode 0555, and could not switch to nobody
             // anyway.
             if (geteuid() == 0) {
                 BecomeNobody();  // root writes into any folder
             }
         },
         {"cannot create a temporary file in", "Permission denied"}},
        {"a full disk",
         "Data.txt",
         [](const fs::path&) {},
         [] {
             // The file size limit stops the writing as a full disk would.
             signal(SIGXFSZ, SIG_IGN);
             AddLargeScene();
             // The limit is 65536 bytes, far below the scene's size. With SIGXFSZ ignored, the
             // write that passes it fails with EFBIG, the "File too large" expected below, instead
             // of killing the child.
             const rlimit Limit{64 * 1024, 64 * 1024};
             setrlimit(RLIMIT_FSIZE, &Limit);
         },
         {"writing", "failed", "File too large"}},
        {"the flush to disk fails",
         "Data.txt",
         [](const fs::path&) {},
         [] {
             // The preloaded fsync fails from here on, as on a disk that cannot take the
             // data; without the preload fsync(-1) says EBADF instead.
             setenv("BALLBOX_FSYNC_FAILS", "1", 1);
             // The invalid descriptor makes this a harmless probe: only the replaced fsync answers
             // it with EIO, so status 3 means that the preload is not in force.
             if (fsync(-1) == 0 || errno != EIO) {
                 _exit(3);
             }
         },
         {"flushing", "to disk failed", "Input/output error"}},
    };
    return Cases;
}

TEST_F(BallFileWriterTest, AFailedSaveKeepsTheOldFileRemovesTheTemporaryAndSaysWhatFailed) {
    for (const TFailureCase& Case : FailureCases()) {
        SCOPED_TRACE(Case.Name);
        // The case before may have left the folder at 0555, which would keep remove_all from
        // emptying it.
        fs::permissions(Folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Folder);
        fs::create_directory(Folder);
        // Set outright because mkdtemp gives 0700 and create_directory depends on the umask;
        // nobody must be able to enter the folder.
        fs::permissions(Folder, static_cast<fs::perms>(0755));
        const std::string Old = "20 0.3 1 1 0 0 -2 3 0.01 0\n";
        WriteFile(Folder / "Data.txt", Old);
        fs::permissions(Folder / "Data.txt", static_cast<fs::perms>(0644));
        // One ball that differs from the old record, so a save that wrongly went through would
        // change the file's text.
        AddBall(5, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        Case.Prepare(Folder);
        // Listed after Prepare, which may replace entries, so that any difference comes from the
        // save alone.
        const std::vector<std::string> Before = FolderEntries();
        const fs::path Target = Folder / Case.Target;
        std::vector<std::string> Expected = Case.Message;
        Expected.push_back(std::string("\"").append(Target.string()).append("\""));
        const int Status = SaveInChild(Case.InChild, Target.string(), Expected);
        ASSERT_NE(Status, 2) << "could not switch to the nobody user";
        ASSERT_NE(Status, 3) << "fsync is not the preloaded one that fails";
        EXPECT_EQ(Status, 0) << "the save did not fail with the expected message";
        EXPECT_EQ(FolderEntries(), Before) << "a temporary file was left behind";
        // In the case where the target is a folder, Data.txt is no regular file and the text
        // inside it is checked instead.
        if (fs::is_regular_file(Folder / "Data.txt")) {
            EXPECT_EQ(ReadFile(Folder / "Data.txt"), Old);
        } else {
            EXPECT_EQ(ReadFile(Folder / "Data.txt" / "inside"), "old");
        }
        // Without this the next case would start with this one's ball as well as its own.
        ClearBalls();
    }
}

}  // namespace
