// The scene file: every value of the world back bit for bit, the world replaced, and the
// reader's errors, each naming its line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "BallEngine.h"
#include "BallFileWriter.h"
#include "SceneFile.h"
#include "WorldState.h"

namespace {

using namespace BallEngine;

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double, about 4.9e-324. A writer with too few digits or a reader that
// flushes tiny values turns it into zero.
constexpr double Subnormal = std::numeric_limits<double>::denorm_min();

// The world is global, so it is reset both before and after each test, whatever other tests in the
// process left behind. Removing Path does no harm when a test wrote no file.
class SceneFileTest : public testing::Test {
protected:
    void SetUp() override { RestoreStartState(); }
    void TearDown() override {
        RestoreStartState();
        std::filesystem::remove(Path);
    }

    // Saves the world as a scene, starts afresh and opens the file again.
    void SaveAndReopen() {
        SaveBallsToPath(Path, TSaveFormat::SceneFile);
        const TScene Scene = ReadSceneFile(Path);
        // The reset stands between saving and applying, so a value missing from the file would
        // show up with its start value. Without it the old world would still be there and hide the
        // loss.
        RestoreStartState();
        ApplyScene(Scene);
    }

    const std::string Path = (std::filesystem::temp_directory_path() /
                              ("scene-file-test-" + std::to_string(::getpid()) + ".ballscene"))
                                 .string();
};

// A world in which every value is one that a careless writer or reader gets wrong.
void MakeOddWorld() {
    Gravity = -0.0;
    Losses = Subnormal;
    OffsetX = 1e308;
    OffsetY = 0.1 + 0.2;
    Offset = -Infinity;
    ExtendedPhysics = false;
    CollisionModel = TCollisionModel::Realistic;
    Restitution = 0.30000000000000004;
    WallRestitution[TopWall] = 1.5;
    WallRestitution[BottomWall] = -Subnormal;
    WallRestitution[RightWall] = 2.2250738585072014e-308;
    WallRestitution[LeftWall] = 0.9999999999999999;
    AddBall(std::numeric_limits<std::int32_t>::min(), -0.0, Infinity, Subnormal, -Subnormal, 1e-320,
            1e308, -1e308, 123456789.12345679, -NaN);
    CurrentBall->TimeStep = 0.001;
    AddBall(std::numeric_limits<std::int32_t>::max(), 0.1, Infinity, NaN, 0.5, 1.0 / 3.0, -4.99, 5.0,
            2.5e-300, -0.0);
    AddBall(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST_F(SceneFileTest, KeepsEveryValueOfTheWorldBitForBit) {
    MakeOddWorld();
    const History::TWorldState Before = History::TWorldState::Capture();
    SaveAndReopen();
    // The world holds NaN values, which differ from themselves under ==. The comparison of
    // TWorldState therefore has to match them in another way than as plain doubles.
    EXPECT_TRUE(History::TWorldState::Capture() == Before);
}

TEST_F(SceneFileTest, KeepsTheStartParametersAndTheListOrder) {
    for (int Index = 0; Index < 5; ++Index) {
        // X equals the index, which makes the order visible. New balls go to the head of the list,
        // so the ball with X 4 is first; a reader that added the balls in the wrong order would
        // put X 0 there.
        AddBall(20, 0.1 * Index, 1, 0, 0, 0, Index, -Index, 0, 0);
    }
    const History::TWorldState Before = History::TWorldState::Capture();
    SaveAndReopen();
    EXPECT_TRUE(History::TWorldState::Capture() == Before);
    EXPECT_EQ(BallHead->X, 4.0) << "the newest ball is no longer the head";
}

TEST_F(SceneFileTest, OpeningReplacesTheBallsAndTheParameters) {
    AddBall(20, 0.3, 1, 1, 0, 0, 1, 2, 0, 0);
    Gravity = 0;
    CollisionModel = TCollisionModel::Realistic;
    SaveBallsToPath(Path, TSaveFormat::SceneFile);
    const History::TWorldState Saved = History::TWorldState::Capture();

    RestoreStartState();
    // Three other balls and different losses stand in the world before the scene is opened. Were
    // the balls added to it, the count would be 4 instead of 1, and losses that the scene did not
    // set would stay at 0.5.
    for (int Index = 0; Index < 3; ++Index) {
        AddBall(8, 0.2, 2, 0, 1, 0, -1, -1, 0.1, 0.1);
    }
    SetLosses(0.5);
    ApplyScene(ReadSceneFile(Path));
    EXPECT_TRUE(History::TWorldState::Capture() == Saved);
    EXPECT_EQ(BallCount(), 1);
}

TEST_F(SceneFileTest, TheBallFileSaveStaysAsItWas) {
    AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    // Without a format argument a ball file is written, although Path ends in ".ballscene": this
    // function does not choose by the extension.
    SaveBallsToPath(Path);
    std::string Text;
    std::FILE* File = std::fopen(Path.c_str(), "rb");
    ASSERT_NE(File, nullptr);
    char Buffer[256];
    Text.append(Buffer, std::fread(Buffer, 1, sizeof Buffer, File));
    std::fclose(File);
    EXPECT_EQ(Text, "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n");
    EXPECT_FALSE(IsSceneFile(Path));
}

TEST(SceneText, CommentsBlankLinesCarriageReturnsAndADescriptionAreRead) {
    // The text uses the freedoms a hand-written scene has. WallRestitution comes before Gravity,
    // numbers may lack digits on one side of the point, and spaces inside the description are kept
    // while those in front of it go. The second ball has "$14", hexadecimal for 20, a tab between
    // values, spaces at both ends and a blank line before it that does not count as a ball.
    const TScene Scene = ParseSceneText(
        "ballbox scene 1\r\n"
        "# a scene written by hand\r\n"
        "Description   Two balls, one   at rest\r\n"
        "\r\n"
        "WallRestitution 1 2 3 4\r\n"
        "Gravity 0\r\n"
        "Losses 1\r\nOffsetX .5\r\nOffsetY 5.\r\nOffset 1e-2\r\n"
        "ExtendedPhysics false\r\nCollisionModel realistic\r\nRestitution 0.9\r\n"
        "Balls 2\r\n"
        "20 0.3 1 1 0 0 -2 3 0.01 0 0\r\n"
        "\r\n"
        "  $14\t0.3 inf 1 0 0 2 3 -inf nan 0.001  \r\n");
    EXPECT_EQ(Scene.Parameters.Description, "Two balls, one   at rest");
    EXPECT_EQ(Scene.Parameters.OffsetX, 0.5);
    EXPECT_EQ(Scene.Parameters.OffsetY, 5.0);
    // The walls are given as top, bottom, right, left, so the fourth number belongs to the left
    // wall.
    EXPECT_EQ(Scene.Parameters.WallRestitution[LeftWall], 4.0);
    EXPECT_FALSE(Scene.Parameters.ExtendedPhysics);
    EXPECT_EQ(Scene.Parameters.CollisionModel, TCollisionModel::Realistic);
    ASSERT_EQ(Scene.Balls.size(), 2u);
    EXPECT_EQ(Scene.Balls[1].Polygons, 20);
    EXPECT_EQ(Scene.Balls[1].Weight, Infinity);
    EXPECT_EQ(Scene.Balls[1].SpeedX, -Infinity);
    EXPECT_TRUE(std::isnan(Scene.Balls[1].SpeedY));
    EXPECT_EQ(Scene.Balls[1].TimeStep, 0.001);
}

TEST(SceneText, IsToldFromABallFileByItsFirstLine) {
    // The version is not judged at this stage: 7, or no number at all, still makes a scene, and
    // the reader can then report what is wrong with it. "scenery" fails because the word must end
    // after "scene", and a leading space is not accepted.
    const struct {
        const char* Start;
        bool Scene;
    } Cases[] = {
        {"ballbox scene 1\n", true},
        {"ballbox scene 7", true},
        {"ballbox scene\r\n", true},
        {"ballbox scenery 1\n", false},
        {" ballbox scene 1\n", false},
        {"20 0.3 1 1 0 0 -2 3 0.01 0\n", false},
        {"", false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(IsSceneText(Case.Start), Case.Scene) << Case.Start;
    }
}

// A header in which one line is replaced or added.
std::string Header(const std::string& Gravity = "Gravity 9.81\n", const std::string& Extra = "") {
    return "ballbox scene 1\n" + Gravity +
           "Losses 1\nOffsetX 0.05\nOffsetY 0.05\nOffset 0.01\nExtendedPhysics true\n"
           "CollisionModel original\nRestitution 1\nWallRestitution 1 1 1 1\n" +
           Extra;
}

TEST(SceneText, RefusesWhatIsNotAWellFormedSceneNamingTheLine) {
    const std::string Ball = "20 0.3 1 1 0 0 -2 3 0.01 0 0\n";
    const struct {
        std::string Text;
        std::string Message;
    } Cases[] = {
        {"20 0.3 1 1 0 0 -2 3 0.01 0\n", "line 1: this is not a scene file"},
        {"ballbox scene one\n" + Header().substr(16) + "Balls 0\n",
         "line 1: 'one' is not a whole number"},
        {"ballbox scene 0\nBalls 0\n", "line 1: the first line should be \"ballbox scene 1\""},
        {"ballbox scene 2\nGravity 1\n",
         "this scene file is of version 2, written by a newer ballbox; this one reads "
         "version 1 and older"},
        {Header("Gravity 9,81\n") + "Balls 0\n", "line 2: '9,81' is not a number for Gravity"},
        {Header("Gravity\n") + "Balls 0\n", "line 2: Gravity takes one value, not 0"},
        {Header("Gravity 1 2\n") + "Balls 0\n", "line 2: Gravity takes one value, not 2"},
        {Header("Weight 1\n") + "Balls 0\n", "line 2: 'Weight' is not a name of the scene file"},
        {Header("", "Gravity 1\nLosses 2\n") + "Balls 0\n", "line 11: Losses is given twice"},
        {Header("") + "Balls 0\n", "line 10: Gravity is missing before Balls"},
        {Header("ExtendedPhysics yes\n") + "Balls 0\n",
         "line 2: ExtendedPhysics is true or false, not 'yes'"},
        {Header("CollisionModel soft\n") + "Balls 0\n",
         "line 2: CollisionModel is original or realistic, not 'soft'"},
        {Header("WallRestitution 1 1 1\n") + "Balls 0\n",
         "line 2: WallRestitution takes 4 values (top, bottom, right, left), not 3"},
        {Header(), "line 10: the file ends before its Balls line"},
        {Header() + "Balls -1\n", "line 11: '-1' is not a whole number of 0 or more for Balls"},
        {Header() + "Balls 1000001\n", "line 11: 1000001 balls are more than the 1000000"},
        {Header() + "Balls 1\n20 0.3 1 1 0 0 -2 3 0.01 0\n",
         "line 12: a ball takes 11 values (Polygons Radius Weight ColorR ColorG ColorB X Y "
         "SpeedX SpeedY TimeStep), not 10"},
        {Header() + "Balls 1\n20 0.3 1 1 0 0 -2 3 0.01 0 0 0\n", "line 12: a ball takes 11 "},
        {Header() + "Balls 1\n20.0 0.3 1 1 0 0 -2 3 0.01 0 0\n",
         "line 12: '20.0' is not a whole number for Polygons"},
        {Header() + "Balls 1\n20 0.3 heavy 1 0 0 -2 3 0.01 0 0\n",
         "line 12: 'heavy' is not a number for Weight"},
        {Header() + "Balls 1\n20 0.3 1 1 0 0 -2 3 0.01 0 Inf\n",
         "line 12: 'Inf' is not a number for TimeStep"},
        {Header() + "Balls 3\n" + Ball + "\n" + Ball,
         "line 14: the file ends after 2 of its 3 balls"},
        {Header() + "Balls 1\n" + Ball + Ball, "line 13: there is more than the 1 balls announced"},
    };
    for (const auto& Case : Cases) {
        try {
            ParseSceneText(Case.Text);
            ADD_FAILURE() << "read without an error:\n" << Case.Text;
        } catch (const ESceneError& Error) {
            // Only the start of the message is compared, as long as the case's own text, so a case
            // may leave out the rest. An exception of another type is not caught here and fails
            // the test.
            EXPECT_EQ(std::string(Error.what()).substr(0, Case.Message.size()), Case.Message)
                << Case.Text;
        }
    }
}

// Failing to open the file raises EInOutError, not ESceneError, so callers have to handle both
// types.
TEST(SceneText, AFileThatCannotBeReadHasTheBallFileErrors) {
    try {
        ReadSceneFile("/nonexistent-folder-of-ballbox/scene.ballscene");
        ADD_FAILURE() << "read a missing file";
    } catch (const EInOutError& Error) {
        EXPECT_STREQ(Error.what(), "Invalid filename");
    }
}

TEST(SceneText, TheSceneExtensionNamesASceneSave) {
    EXPECT_TRUE(NamesSceneFile("a/b.ballscene"));
    // A name that consists of the extension alone does not count, and in "scene.ballscene.txt" the
    // last extension decides.
    EXPECT_FALSE(NamesSceneFile(".ballscene"));
    EXPECT_FALSE(NamesSceneFile("scene.ballscene.txt"));
    EXPECT_FALSE(NamesSceneFile("Data.txt"));
}

}  // namespace
