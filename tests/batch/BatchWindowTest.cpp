// N frames of the batch mode against N ticks of the visualizer window with its GL
// context: the same state bit for bit, in this process and from the real executable
// with no display.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BallFileWriter.h"
#include "BatchRun.h"
#include "BatchScene.h"
#include "RunProgram.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;
using namespace BatchTesting;

// Runs one crowded scene along three paths and demands the same result from each: ticks of the
// shown window, RunBatch in this process, and the executable started without a display. A variant
// carries its settings in three spellings, one per path, and they must agree or the comparison
// fails. The first two paths share the engine's global state, so the order matters: restore, set,
// load, tick, take the bits, and only then run the batch.
struct TVariant {
    const char* Name;
    std::vector<std::string> Arguments;  // the batch options
    Batch::TBatchOptions Options;        // the same, for the run in this process
    void (*SetInWindows)();              // the same, as the control window sets it
};

const std::vector<TVariant>& Variants() {
    static const std::vector<TVariant> Cases = [] {
        std::vector<TVariant> List;
        List.push_back({"the initial parameters", {}, {}, [] {}});
        TVariant Changed{"changed parameters, simple reversal",
                         {"--gravity", "-3.5", "--losses", "0.9", "--offset-x", "0.02",
                          "--offset-y", "0.07", "--simple"},
                         {},
                         [] {
                             BallEngine::SetGravity(-3.5);
                             BallEngine::SetLosses(0.9);
                             BallEngine::SetOffsetX(0.02);
                             BallEngine::SetOffsetY(0.07);
                             BallEngine::ExtendedPhysics = false;
                         }};
        Changed.Options.Gravity = -3.5;
        Changed.Options.Losses = 0.9;
        Changed.Options.OffsetX = 0.02;
        Changed.Options.OffsetY = 0.07;
        Changed.Options.Simple = true;
        List.push_back(Changed);
        TVariant Realistic{
            "the realistic model",
            {"--collisions", "realistic", "--restitution", "0.8", "--wall-restitution", "0.95"},
            {},
            [] {
                BallEngine::CollisionModel = BallEngine::TCollisionModel::Realistic;
                BallEngine::Restitution = 0.8;
                for (double& Wall : BallEngine::WallRestitution) {
                    Wall = 0.95;
                }
            }};
        Realistic.Options.Physics = {BallEngine::TCollisionModel::Realistic, 0.8, 0.95};
        List.push_back(Realistic);
        return List;
    }();
    return Cases;
}

TEST(BatchAgainstWindows, NFramesOfTheBatchAreNTicksOfTheVisualizer) {
    constexpr int Frames = 150;
    std::string Template = (fs::temp_directory_path() / "ballbox-versus-XXXXXX").string();
    ASSERT_NE(mkdtemp(Template.data()), nullptr);
    const fs::path Folder = Template;
    const std::string Scene = (Folder / "scene.txt").string();
    WriteCrowdedScene(Scene, 60);

    BallEngine::RestoreStartState();
    Form1 = new TForm1();
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->HasContext(); }));
    Form1->Timer1->SetEnabled(false);  // the test ticks it

    for (const TVariant& Variant : Variants()) {
        SCOPED_TRACE(Variant.Name);
        BallEngine::RestoreStartState();
        Variant.SetInWindows();
        BallEngine::LoadBallsFromPath(Scene);
        for (int Tick = 0; Tick < Frames; ++Tick) {
            Form1->Render();
        }
        const std::vector<std::uint64_t> Windows = StateBits();
        const fs::path WindowsFile = Folder / "windows.txt";
        BallEngine::SaveBallsToPath(WindowsFile.string());
        EXPECT_GT(BallEngine::CollisionCount, 0);

        Batch::TBatchOptions Options = Variant.Options;
        Options.Frames = Frames;
        Options.Load = Scene;
        std::ostringstream Output;
        std::ostringstream Errors;
        ASSERT_EQ(Batch::RunBatch(Options, Output, Errors, false), 0) << Errors.str();
        EXPECT_EQ(StateBits(), Windows);

        std::vector<std::string> Arguments = {
            "--batch", "--frames", std::to_string(Frames), "--load", Scene, "--save", "batch.txt"};
        Arguments.insert(Arguments.end(), Variant.Arguments.begin(), Variant.Arguments.end());
        const TRun Program = RunWithoutDisplay(Arguments, Folder.string());
        ASSERT_EQ(Program.Status, 0) << Program.Errors;
        EXPECT_EQ(ReadFile(Folder / "batch.txt"), ReadFile(WindowsFile));
    }
    delete Form1;
    Form1 = nullptr;
    BallEngine::RestoreStartState();
    fs::remove_all(Folder);
}

}  // namespace
