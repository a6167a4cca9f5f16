// The batch run in this process: its start state, the statistics file, its errors and the
// progress bar's line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "BatchRun.h"
#include "BatchScene.h"
#include "FrameHook.h"
#include "Interruption.h"
#include "ProgressBar.h"
#include "WorldTotals.h"

namespace {

namespace fs = std::filesystem;
using namespace BatchTesting;

// A separator at the end adds no empty part: "a\nb\n" gives two parts, so a file that ends with a
// newline gives exactly its lines. An empty part in the middle is kept, and an empty text gives no
// parts.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> Parts;
    std::string Part;
    std::istringstream Stream(Text);
    while (std::getline(Stream, Part, Separator)) {
        Parts.push_back(Part);
    }
    return Parts;
}

// from_chars ignores the locale and skips no spaces, and the end must be reached, so "12x" and "
// 12" both fail. A failure is reported with the text but does not stop the test; the value is then
// whatever was read so far, or zero.
template <typename T>
T Number(const std::string& Text) {
    T Value{};
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    EXPECT_TRUE(Error == std::errc{} && End == Text.data() + Text.size()) << Text;
    return Value;
}

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        BallEngine::RestoreStartState();
        std::string Template = (fs::temp_directory_path() / "ballbox-batch-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        Scene = (Folder / "scene.txt").string();
        WriteCrowdedScene(Scene, 40);
    }
    void TearDown() override {
        BallEngine::RestoreStartState();
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }

    // Gives the exit status the program would end with. Both streams are emptied first, so a test
    // that runs several times sees the text of its latest run alone. The final false asks for no
    // progress bar.
    int Run(const Batch::TBatchOptions& Options) {
        Output.str({});
        Errors.str({});
        return Batch::RunBatch(Options, Output, Errors, false);
    }

    fs::path Folder;
    std::string Scene;
    std::ostringstream Output;
    std::ostringstream Errors;
};

TEST_F(BatchRunTest, StartsFromTheStateTheProgramStartsWithWhateverCameBefore) {
    BallEngine::AddBall(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    BallEngine::SetGravity(-1);
    BallEngine::SetLosses(0.5);
    BallEngine::SetOffsetX(3);
    BallEngine::SetOffsetY(4);
    BallEngine::SetOffset(5);
    BallEngine::ExtendedPhysics = false;
    BallEngine::WireMode = true;
    BallEngine::CollisionCount = 77;
    BallEngine::ApplyPhysicsChoice({BallEngine::TCollisionModel::Realistic, 0.5, 2});
    const std::vector<std::uint64_t> Changed = StateBits();
    Batch::SetInitialParameters();
    const std::vector<std::uint64_t> Batch = StateBits();
    BallEngine::RestoreStartState();
    EXPECT_NE(Batch, Changed);
    EXPECT_EQ(Batch, StateBits());
}

TEST_F(BatchRunTest, TheOptionsSetTheParametersAfterTheStart) {
    const double StartOffset = BallEngine::Offset;
    Batch::TBatchOptions Options;
    Options.Gravity = -2.5;
    Options.Losses = 0.75;
    Options.OffsetX = 0.125;
    Options.OffsetY = -0.0;
    Options.Simple = true;
    Options.Physics = {BallEngine::TCollisionModel::Realistic, 0.5, 1.5};
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    EXPECT_EQ(BallEngine::CollisionModel, BallEngine::TCollisionModel::Realistic);
    EXPECT_EQ(BallEngine::Restitution, 0.5);
    for (const double Wall : BallEngine::WallRestitution) {
        EXPECT_EQ(Wall, 1.5);
    }
    EXPECT_EQ(BallEngine::Gravity, -2.5);
    EXPECT_EQ(BallEngine::Losses, 0.75);
    EXPECT_EQ(BallEngine::OffsetX, 0.125);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(BallEngine::OffsetY),
              std::bit_cast<std::uint64_t>(-0.0));
    EXPECT_EQ(BallEngine::Offset, StartOffset);
    EXPECT_FALSE(BallEngine::ExtendedPhysics);
    EXPECT_TRUE(Output.str().starts_with("0 frames, 0 contacts, ")) << Output.str();
}

TEST_F(BatchRunTest, StatisticsHoldAHeaderAndEachFramesTotalsAndContacts) {
    constexpr int Frames = 60;
    Batch::TBatchOptions Options;
    Options.Frames = Frames;
    Options.Load = Scene;
    Options.Stats = (Folder / "stats.csv").string();
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    const std::vector<std::uint64_t> BatchEnd = StateBits();

    // The same frames by hand, measured after each.
    BallEngine::RestoreStartState();
    BallEngine::LoadBallsFromPath(Scene);
    const std::vector<std::string> Lines = Split(ReadFile(*Options.Stats), '\n');
    ASSERT_EQ(Lines.size(), Frames + 1u);
    EXPECT_EQ(Lines[0], "frame,balls,contacts,CollisionCount,kinetic_energy,momentum_x,momentum_y");
    std::uint64_t Contacts = 0;
    for (int Frame = 1; Frame <= Frames; ++Frame) {
        const std::int32_t Before = BallEngine::CollisionCount;
        BallEngine::AdvanceAndDrawBalls();
        const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
        const std::vector<std::string> Cells = Split(Lines[Frame], ',');
        ASSERT_EQ(Cells.size(), 7u) << Lines[Frame];
        EXPECT_EQ(Number<int>(Cells[0]), Frame);
        EXPECT_EQ(Number<int>(Cells[1]), 40);
        const auto Found = BallEngine::ContactsBetween(Before, BallEngine::CollisionCount);
        EXPECT_EQ(Number<std::uint32_t>(Cells[2]), Found) << "frame " << Frame;
        EXPECT_EQ(Number<std::int32_t>(Cells[3]), BallEngine::CollisionCount);
        EXPECT_EQ(Number<double>(Cells[4]), Totals.KineticEnergy) << "frame " << Frame;
        EXPECT_EQ(Number<double>(Cells[5]), Totals.MomentumX) << "frame " << Frame;
        EXPECT_EQ(Number<double>(Cells[6]), Totals.MomentumY) << "frame " << Frame;
        Contacts += Found;
    }
    EXPECT_GT(Contacts, 0u) << "the scene should have contacts";
    EXPECT_EQ(StateBits(), BatchEnd);
    const std::regex Final(std::to_string(Frames) + " frames, " + std::to_string(Contacts) +
                           " contacts, [0-9]+[.][0-9]{3} s\n");
    EXPECT_TRUE(std::regex_match(Output.str(), Final)) << Output.str();
    EXPECT_EQ(Errors.str(), "") << "no progress bar when it is not asked for";
}

// Comparing bits tells -0.0 from 0.0, which == does not, and accepts a NaN that is the same on
// both sides.
std::uint64_t Bits(double Value) {
    return std::bit_cast<std::uint64_t>(Value);
}

TEST_F(BatchRunTest, TrajectoriesHoldEveryBallOfEveryKthFrameBitForBit) {
    constexpr int Frames = 30;
    for (const std::int64_t Every : {1, 7}) {
        SCOPED_TRACE(Every);
        BallEngine::RestoreStartState();
        Batch::TBatchOptions Options;
        Options.Frames = Frames;
        Options.Load = Scene;
        Options.Trajectories = (Folder / "trajectories.csv").string();
        Options.View.Every = Every;
        ASSERT_EQ(Run(Options), 0) << Errors.str();

        // The same frames by hand, from the loaded scene: frame 0 is the world before the
        // first pass.
        BallEngine::RestoreStartState();
        BallEngine::LoadBallsFromPath(Scene);
        const std::vector<std::string> Lines = Split(ReadFile(*Options.Trajectories), '\n');
        ASSERT_FALSE(Lines.empty());
        EXPECT_EQ(Lines[0], "frame,ball,x,y,speed_x,speed_y");
        std::size_t Line = 1;
        for (int Frame = 0; Frame <= Frames; ++Frame) {
            if (Frame > 0) {
                BallEngine::AdvanceAndDrawBalls();
            }
            if (Frame % Every != 0) {
                continue;
            }
            int Place = 1;
            for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr;
                 Ball = Ball->Next, ++Place, ++Line) {
                ASSERT_LT(Line, Lines.size()) << "frame " << Frame;
                const std::vector<std::string> Cells = Split(Lines[Line], ',');
                ASSERT_EQ(Cells.size(), 6u) << Lines[Line];
                EXPECT_EQ(Number<std::int64_t>(Cells[0]), Frame);
                EXPECT_EQ(Number<int>(Cells[1]), Place);
                EXPECT_EQ(Bits(Number<double>(Cells[2])), Bits(Ball->X)) << Lines[Line];
                EXPECT_EQ(Bits(Number<double>(Cells[3])), Bits(Ball->Y)) << Lines[Line];
                EXPECT_EQ(Bits(Number<double>(Cells[4])), Bits(Ball->SpeedX)) << Lines[Line];
                EXPECT_EQ(Bits(Number<double>(Cells[5])), Bits(Ball->SpeedY)) << Lines[Line];
            }
        }
        EXPECT_EQ(Line, Lines.size()) << "no rows beyond the frames written";
    }
}

TEST_F(BatchRunTest, NoFramesGiveTheHeaderAloneAndSaveTheLoadedScene) {
    Batch::TBatchOptions Options;
    Options.Load = Scene;
    Options.Stats = (Folder / "stats.csv").string();
    Options.Save = (Folder / "saved.txt").string();
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    EXPECT_EQ(ReadFile(*Options.Stats),
              "frame,balls,contacts,CollisionCount,kinetic_energy,momentum_x,momentum_y\n");
    // Loading and saving without a frame between them must give back the same text, so no digit
    // may be lost on the way.
    EXPECT_EQ(ReadFile(*Options.Save), ReadFile(Scene));
}

TEST_F(BatchRunTest, AFailedLoadNamesTheFileWithTheErrorBoxMessageAndWritesNothing) {
    // The first line is good and the second has a decimal comma, so the load fails after a ball
    // has already been read. That must still count as a failed load.
    std::ofstream(Folder / "bad.txt") << "20 0.3 1 1 0 0 -2 3 0.01 0\n20 0,3 1 1 0 0 -2 3 0 0\n";
    const std::pair<std::string, std::string> Cases[] = {
        {(Folder / "missing.txt").string(), "File not found."},
        {(Folder / "bad.txt").string(), "Invalid numeric input."},
        {Folder.string(), "File access denied."},
    };
    for (const auto& [Path, Message] : Cases) {
        Batch::TBatchOptions Options;
        Options.Frames = 5;
        Options.Load = Path;
        Options.Stats = (Folder / "stats.csv").string();
        Options.Save = (Folder / "saved.txt").string();
        EXPECT_EQ(Run(Options), 1) << Path;
        EXPECT_EQ(Errors.str(), "ballbox: " + Path + ": " + Message + "\n") << Path;
        EXPECT_EQ(Output.str(), "") << Path;
        EXPECT_FALSE(fs::exists(*Options.Stats)) << Path;
        EXPECT_FALSE(fs::exists(*Options.Save)) << Path;
    }
}

TEST_F(BatchRunTest, AFileThatCannotBeWrittenGivesStatusOneAndNamesIt) {
    // The folder in between does not exist, so no file can be created there, whatever rights the
    // user has.
    const std::string Missing = (Folder / "nowhere" / "out").string();
    Batch::TBatchOptions Stats;
    Stats.Frames = 3;
    Stats.Stats = Missing;
    EXPECT_EQ(Run(Stats), 1);
    EXPECT_EQ(Errors.str(),
              "Cannot write the statistics file \"" + Missing + "\" (No such file or directory)\n");

    Batch::TBatchOptions Trajectories;
    Trajectories.Frames = 3;
    Trajectories.Trajectories = Missing;
    EXPECT_EQ(Run(Trajectories), 1);
    EXPECT_EQ(Errors.str(), "Cannot write the trajectories file \"" + Missing +
                                "\" (No such file or directory)\n");

    // The trajectories of a run whose save fails are not written either.
    Batch::TBatchOptions Save;
    Save.Frames = 3;
    Save.Load = Scene;
    // The save is aimed at the test's own folder, which exists but cannot be replaced by a file.
    Save.Save = Folder.string();
    Save.Trajectories = (Folder / "trajectories.csv").string();
    EXPECT_EQ(Run(Save), 1);
    EXPECT_EQ(Errors.str(), "Cannot save \"" + Folder.string() + "\": it is a folder.\n");
    EXPECT_EQ(Output.str(), "");
    EXPECT_FALSE(fs::exists(*Save.Trajectories));
}

TEST_F(BatchRunTest, BallsThatCannotBeSavedAreLeftOutAndCounted) {
    // Two touching balls of the largest speeds: the mass-weighted response overflows and
    // gives them infinite speeds.
    std::ofstream(Folder / "zero.txt")
        << "10 0.5 1 1 1 1 0 0 1e308 0\n10 0.5 1 1 1 1 0.5 0 1e308 0\n"
           "10 0.2 1 1 1 1 3 3 0 0\n";
    Batch::TBatchOptions Options;
    Options.Frames = 1;
    Options.Load = (Folder / "zero.txt").string();
    Options.Save = (Folder / "saved.txt").string();
    // Balls that are left out do not make the run fail: the status stays 0 and the message goes to
    // the errors.
    ASSERT_EQ(Run(Options), 0);
    EXPECT_EQ(Errors.str(), BallEngine::LeftOutMessage(2) + "\n");
    // Of the three balls only the one at (3, 3) remains. It is far from the other two and keeps
    // finite speeds.
    EXPECT_EQ(Split(ReadFile(*Options.Save), '\n').size(), 1u);
}

TEST_F(BatchRunTest, ASignalEndsTheFramePassThatRunsAtItsNextLookIn) {
    BallEngine::LoadBallsFromPath(Scene);
    {
        // Has to exist before the signal is raised: with no handler in place, SIGTERM would end
        // the test program. The block ends its life before the last checks.
        const Batch::TInterruptionWatch Watch;
        // raise returns after the handler has run, so the signal is already noted when the pass
        // begins.
        std::raise(SIGTERM);
        EXPECT_THROW(Batch::RunFramePass(), BallEngine::EFrameAbandoned);
        // Written as a try block because the test also needs the exception's Signal, which tells
        // the caller which exit status to use.
        try {
            Batch::TInterruptionWatch::ThrowIfInterrupted();
            ADD_FAILURE() << "the signal was not noted";
        } catch (const Batch::EInterrupted& Interrupted) {
            EXPECT_EQ(Interrupted.Signal, SIGTERM);
        }
    }
    // Once the run is over, frames run whole again.
    const std::int32_t Before = BallEngine::CollisionCount;
    EXPECT_NO_THROW(Batch::RunFramePass());
    // A higher count shows that the pass really worked through the balls and did not just return
    // early.
    EXPECT_GT(BallEngine::CollisionCount, Before);
}

TEST(ProgressBar, ShowsTheShareTheRateAndTheTimeLeft) {
    // For 50 of 200 the bar has 30 * 0.25 = 7.5 marks, cut to 7; the rate is 50 / 0.5 = 100, and
    // the 150 frames left take 1.5 s, shown as 2. The share is rounded down and the time up, so
    // 999 of 1000 shows 99% and 1 s, not a finished run. With no time elapsed there is no rate to
    // show, and a total of 0 counts as complete instead of dividing by it.
    const struct {
        std::int64_t Done, Total;
        double Elapsed;
        const char* Line;
    } Cases[] = {
        {0, 100, 0, "[..............................] 0%"},
        {50, 200, 0.5, "[#######.......................] 25%  100 frames/s  2 s left"},
        {999, 1000, 9.99, "[#############################.] 99%  100 frames/s  1 s left"},
        {1000, 1000, 2, "[##############################] 100%  500 frames/s  0 s left"},
        {0, 0, 0, "[##############################] 100%"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(Batch::ProgressLine(Case.Done, Case.Total, Case.Elapsed), Case.Line);
    }
}

}  // namespace
