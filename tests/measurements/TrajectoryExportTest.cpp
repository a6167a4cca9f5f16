// The trajectories of the recorded history: the same rows as the batch mode gives for the
// same run, a Cancel or a file that cannot be written leaves nothing, and the program's
// world is as it was after any of them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "BallEngine.h"
#include "BatchRun.h"
#include "BatchScene.h"
#include "ProgressWatch.h"
#include "SeriesCsv.h"
#include "Timeline.h"
#include "TrajectoryExport.h"
#include "WorldState.h"

namespace {

using namespace BatchTesting;
using namespace std::chrono_literals;

constexpr int Frames = 40;

class TrajectoryExport : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Scene = Folder.filePath("scene.txt").toStdString();
        // The row count estimate in the first test uses the same 30 balls.
        WriteCrowdedScene(Scene, 30);
        Batch::SetInitialParameters();
    }
    void TearDown() override {
        // The delay is a global that the cancel test sets to zero, so it is restored after each
        // test.
        BallFiles::ProgressDelay = 500ms;
        Batch::SetInitialParameters();
    }

    // The scene loaded and run for Frames frames, each recorded as the visualizer does.
    void RecordTheRun() {
        // Each pass is bracketed by PassStarts and PassEnded, and the world advances between them.
        // The 1ms is a fixed duration, so the recording does not depend on the machine's speed.
        BallEngine::LoadBallsFromPath(Scene);
        for (int Frame = 0; Frame < Frames; ++Frame) {
            Timeline.PassStarts();
            BallEngine::AdvanceAndDrawBalls();
            Timeline.PassEnded(1ms);
        }
    }

    QString PathOf(const char* Name) const { return Folder.filePath(QString::fromLatin1(Name)); }

    QTemporaryDir Folder;
    std::string Scene;
    History::TTimeline Timeline;
};

TEST_F(TrajectoryExport, TheHistoryGivesTheRowsOfTheBatchRun) {
    Batch::TBatchOptions Options;
    Options.Frames = Frames;
    Options.Load = Scene;
    Options.Trajectories = PathOf("batch.csv").toStdString();
    std::ostringstream Output;
    std::ostringstream Errors;
    ASSERT_EQ(Batch::RunBatch(Options, Output, Errors, false), 0) << Errors.str();

    // The batch ran in this same process, so the parameters are reset to give the recorded run the
    // same start.
    Batch::SetInitialParameters();
    RecordTheRun();
    // Frame 12 lies inside the history, not at its end, so an export that left the timeline or the
    // world at another frame would show in the last two checks.
    Timeline.GoTo(12);
    const History::TWorldState Live = History::TWorldState::Capture();
    ASSERT_TRUE(Measurements::SaveRecordedTrajectories(PathOf("history.csv"), Timeline));

    const std::string Batched = ReadFile(*Options.Trajectories);
    EXPECT_TRUE(ReadFile(PathOf("history.csv").toStdString()) == Batched);
    // Two empty files would be equal as well. The size must exceed 30 balls x 41 rows x 12
    // characters = 14760.
    EXPECT_GT(Batched.size(), 30u * (Frames + 1) * 12) << "a row per ball per frame";
    EXPECT_TRUE(History::TWorldState::Capture() == Live);
    EXPECT_EQ(Timeline.Frame(), 12);
}

TEST_F(TrajectoryExport, ACancelOrAFileThatCannotBeWrittenLeavesNothing) {
    RecordTheRun();
    const History::TWorldState Live = History::TWorldState::Capture();

    // Cancel in the progress dialog, which comes up at once here.
    BallFiles::ProgressDelay = 0ms;
    // The timer fires only once events are processed, which happens while the save is running, so
    // it has to be set before that call. If no dialog is up, the assertion leaves just the lambda
    // and the save is not cancelled.
    QTimer::singleShot(0, [] {
        auto* Dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Dialog->cancel();
    });
    const QString Cancelled = PathOf("cancelled.csv");
    // A cancel is reported by a false result, while a file that cannot be written throws.
    EXPECT_FALSE(Measurements::SaveRecordedTrajectories(Cancelled, Timeline));
    EXPECT_FALSE(std::filesystem::exists(Cancelled.toStdString()));
    EXPECT_TRUE(History::TWorldState::Capture() == Live);

    const QString Missing = PathOf("gone/trajectories.csv");
    try {
        Measurements::SaveRecordedTrajectories(Missing, Timeline);
        ADD_FAILURE() << "no error";
    } catch (const Measurements::ECsvWriteError& Error) {
        const std::string Message = Error.what();
        // rfind from position 0 can match only at the start, so this checks how the message
        // begins.
        EXPECT_EQ(Message.rfind("Could not write '" + Missing.toStdString() + "': ", 0), 0u)
            << Message;
        EXPECT_NE(Message.find("No such file or directory"), std::string::npos) << Message;
    }
    EXPECT_TRUE(History::TWorldState::Capture() == Live);
    // The scene is the one file left after both attempts, so a leftover under any other listed
    // name fails too.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList{"scene.txt"});
}

}  // namespace
