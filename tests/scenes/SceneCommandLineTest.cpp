// Scene files and the examples on the command line and in the batch: --examples,
// --example NAME, --load of a scene whose values the options given override, --save by
// the name's extension, and every example run for 100 frames.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "BallEngine.h"
#include "BatchRun.h"
#include "CommandLine.h"
#include "Examples.h"
#include "SceneFile.h"
#include "TwoBallScene.h"
#include "WorldTotals.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so comparisons see the exact line ends. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Puts the program's name in front, because the parser takes a full argument list whose first
// entry is the program.
CommandLine::TRequest Parse(const QStringList& Arguments) {
    return CommandLine::Parse(QStringList{"ballbox"} + Arguments);
}

TEST(ExamplesOnTheCommandLine, ExamplesListsEachExampleOnALineOfItsOwn) {
    const CommandLine::TRequest Request = Parse({"--examples"});
    ASSERT_EQ(Request.Mode, CommandLine::TMode::Examples);
    EXPECT_EQ(CommandLine::ExitStatus(Request.Mode), 0);
    const QStringList Lines = Request.Text.split('\n', Qt::SkipEmptyParts);
    const std::vector<Examples::TExample> Found = Examples::ListExamples();
    // As many lines as examples: a heading, or a description broken over two lines, would make the
    // counts differ.
    ASSERT_EQ(Lines.size(), static_cast<qsizetype>(Found.size()));
    for (const char* Name : {"newtons-cradle", "billiard-break", "gas", "heavy-and-light",
                             "galton-board", "pile", "rain"}) {
        // The pattern wants the name at the start of the line, at least two spaces and then the
        // first character of a description. The anchor keeps "gas" from matching inside another
        // example's text.
        EXPECT_EQ(Lines.filter(QRegularExpression(QStringLiteral("^%1  +\\S").arg(Name))).size(), 1)
            << Name << " is not a line of its own:\n"
            << Request.Text.toStdString();
    }
}

TEST(ExamplesOnTheCommandLine, ExampleNamesTheSceneTheWindowsOpenOrTheBatchLoads) {
    // The expected path comes from the same lookup that --example uses, so the test holds wherever
    // the examples folder lies. An unknown name would give an empty optional here.
    const std::string Gas = Examples::FindExample("gas")->Path;
    EXPECT_TRUE(fs::exists(Gas));
    const CommandLine::TRequest Windows = Parse({"--example", "gas"});
    EXPECT_EQ(Windows.Mode, CommandLine::TMode::Windows);
    EXPECT_EQ(Windows.File.toStdString(), Gas);
    const CommandLine::TRequest Batch = Parse({"--batch", "--frames", "1", "--example", "gas"});
    EXPECT_EQ(Batch.Mode, CommandLine::TMode::Batch);
    EXPECT_EQ(Batch.Batch.Load, Gas);
}

// The cases cover both modes with an unknown name, then the two ways of naming a second scene:
// --load in the batch and a plain file argument for the windows. The messages are compared as
// parts of the text, since more may stand around them.
TEST(ExamplesOnTheCommandLine, AnUnknownNameOrASecondSceneIsAnError) {
    const struct {
        QStringList Arguments;
        QString Message;
    } Cases[] = {
        {{"--example", "nope"},
         "ballbox: --example: there is no example named 'nope'; the examples are:\n"},
        {{"--batch", "--frames", "1", "--example", "nope"}, "there is no example named 'nope'"},
        {{"--batch", "--frames", "1", "--example", "gas", "--load", "a.txt"},
         "--example takes the place of --load"},
        {{"--example", "gas", "a.txt"}, "--example opens a scene of its own"},
    };
    for (const auto& Case : Cases) {
        const CommandLine::TRequest Request = Parse(Case.Arguments);
        EXPECT_EQ(Request.Mode, CommandLine::TMode::Error)
            << Case.Arguments.join(' ').toStdString();
        EXPECT_EQ(CommandLine::ExitStatus(Request.Mode), 2);
        EXPECT_TRUE(Request.Text.contains(Case.Message)) << Request.Text.toStdString();
    }
    const QString Unknown = Parse({"--example", "nope"}).Text;
    for (const Examples::TExample& Example : Examples::ListExamples()) {
        // The line breaks on both sides make sure that a whole name stands on a line, indented by
        // two spaces; a name that is merely part of a longer one does not pass.
        EXPECT_TRUE(Unknown.contains("\n  " + QString::fromStdString(Example.Name) + "\n"))
            << Unknown.toStdString();
    }
}

// Runs batches inside the test process. The engine's world is global and keeps its state after
// RunBatch, which lets the tests inspect the result, but it also means that TearDown has to
// restore the start state for the next test.
class SceneBatchTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(Folder); }
    void TearDown() override {
        fs::remove_all(Folder);
        BallEngine::RestoreStartState();
    }
    int Run(const Batch::TBatchOptions& Options) {
        // Both streams are emptied first, so after a second Run in one test they hold the text of
        // that run alone.
        Output.str({});
        Errors.str({});
        return Batch::RunBatch(Options, Output, Errors, false);
    }

    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path Folder =
        fs::temp_directory_path() / ("scene-batch-test-" + std::to_string(::getpid()));
    std::ostringstream Output;
    std::ostringstream Errors;
};

TEST_F(SceneBatchTest, TheOptionsGivenWinOverTheScenesValues) {
    std::ofstream(Folder / "two.ballscene") << TwoBallScene;
    Batch::TBatchOptions Options;
    Options.Load = (Folder / "two.ballscene").string();
    // The three options differ from what the scene holds, for instance gravity 1.5 against the
    // scene's 2, so a value taken from the wrong source shows. Losses, Restitution and
    // ExtendedPhysics are left unset to check the other direction.
    Options.Gravity = 1.5;
    Options.Physics.Model = BallEngine::TCollisionModel::Original;
    Options.Physics.WallRestitution = 0.25;
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    EXPECT_EQ(BallEngine::BallCount(), 2);
    EXPECT_EQ(BallEngine::Gravity, 1.5);
    EXPECT_EQ(BallEngine::CollisionModel, BallEngine::TCollisionModel::Original);
    EXPECT_EQ(BallEngine::WallRestitution[BallEngine::TopWall], 0.25);
    EXPECT_EQ(BallEngine::Losses, 0.5) << "what no option gives comes from the file";
    EXPECT_EQ(BallEngine::Restitution, 0.8);
    EXPECT_FALSE(BallEngine::ExtendedPhysics);
}

TEST_F(SceneBatchTest, SaveWritesASceneOnlyForTheScenesExtension) {
    std::ofstream(Folder / "two.ballscene") << TwoBallScene;
    Batch::TBatchOptions Options;
    Options.Load = (Folder / "two.ballscene").string();
    Options.Save = (Folder / "end.ballscene").string();
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    // The world is still in memory after the run, so the saved file must equal the text made from
    // it now.
    EXPECT_EQ(ReadFile(Folder / "end.ballscene"),
              BallEngine::SceneText(BallEngine::CurrentParameters()));
    // Load stays set, so the second run starts from the same scene and differs only in the name it
    // saves to. The ball file then has ten values per ball and neither parameters nor time steps.
    Options.Save = (Folder / "end.txt").string();
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    EXPECT_EQ(
        ReadFile(Folder / "end.txt"),
        "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n12 0.2 2.0 0.0 1.0 0.0 2.0 -3.0 0.0 0.02\n");
}

// A newer version is refused with the path and both version numbers; this message carries no line
// number. The status is 1, unlike the 2 of a command line that cannot be parsed.
TEST_F(SceneBatchTest, ASceneThatFailsIsNamedWithItsLine) {
    std::ofstream(Folder / "newer.ballscene") << "ballbox scene 2\n";
    Batch::TBatchOptions Options;
    Options.Load = (Folder / "newer.ballscene").string();
    EXPECT_EQ(Run(Options), 1);
    EXPECT_EQ(Errors.str(), "ballbox: " + *Options.Load +
                                ": this scene file is of version 2, written by a newer ballbox; "
                                "this one reads version 1 and older.\n");
}

const char* const ExampleNames[] = {"newtons-cradle", "billiard-break", "gas", "heavy-and-light",
                                    "galton-board",   "pile",           "rain"};

// Inherits the fixture's Run and its cleanup, so one example's world does not reach the next.
class ExampleInTheBatch : public SceneBatchTest, public testing::WithParamInterface<const char*> {};

TEST_P(ExampleInTheBatch, RunsAHundredFramesWithoutANaN) {
    const std::optional<Examples::TExample> Example = Examples::FindExample(GetParam());
    ASSERT_TRUE(Example);
    // The scene is read a second time, apart from the batch, to supply the expected number of
    // balls and the collision model. The description must not be empty, because the Examples menus
    // show it as the entry's text.
    const BallEngine::TScene Scene = BallEngine::ReadSceneFile(Example->Path);
    EXPECT_FALSE(Scene.Parameters.Description.empty());
    Batch::TBatchOptions Options;
    Options.Load = Example->Path;
    Options.Frames = 100;
    ASSERT_EQ(Run(Options), 0) << Errors.str();
    ASSERT_EQ(BallEngine::BallCount(), static_cast<std::int32_t>(Scene.Balls.size()));
    EXPECT_EQ(BallEngine::CollisionModel, Scene.Parameters.CollisionModel);
    // Infinite values fail here as well as NaN. Weight is not among the checked values, since a
    // scene may hold a ball of infinite weight.
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        ASSERT_TRUE(std::isfinite(Ball->X) && std::isfinite(Ball->Y) &&
                    std::isfinite(Ball->SpeedX) && std::isfinite(Ball->SpeedY));
    }
    // The sums are checked too: they could overflow or turn into NaN although the values of the
    // single balls are finite.
    const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
    EXPECT_TRUE(std::isfinite(Totals.KineticEnergy) && std::isfinite(Totals.PotentialEnergy));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleInTheBatch, testing::ValuesIn(ExampleNames),
                         [](const auto& Info) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "newtons-cradle" becomes "newtonscradle". Names must still
                             // differ once their hyphens are gone, or the suite is rejected.
                             std::string Name = Info.param;
                             std::erase(Name, '-');
                             return Name;
                         });

}  // namespace
