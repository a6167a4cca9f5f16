// The world's history: back and forward again is never having gone back, bit for bit;
// changes are kept and replayed; a change in the past drops the frames after it; the
// memory budget drops the oldest frames.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "EngineFixture.h"
#include "Timeline.h"
#include "WallTally.h"
#include "Worlds.h"

namespace {

using History::TTimeline;
using History::TWorldState;
using namespace std::chrono_literals;

// Every pass is said to take this long, so that with the spacing below a keyframe falls
// every 40 frames.
constexpr std::chrono::nanoseconds PassTime = 1ms;
constexpr std::chrono::nanoseconds Spacing = 40ms;
constexpr int FramesPerKeyframe = 40;

enum class TWorldKind { Sparse, Dense, Pile };

void MakeWorld(TWorldKind Kind) {
    switch (Kind) {
        case TWorldKind::Sparse:
            Worlds::StartWith(Worlds::RandomBalls(300, 0.01, 0.05));
            break;
        case TWorldKind::Dense:
            Worlds::StartWith(Worlds::RandomBalls(80, 0.3, 0.6));
            break;
        case TWorldKind::Pile:
            Worlds::StartWith(Worlds::PileBalls(300));
            break;
    }
}

bool AdvanceSilently() {
    BallEngine::AdvanceAndDrawBalls();
    return true;
}

class TimelineTest : public EngineTesting::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Timeline.SetSpacing(Spacing);
    }

    // New frame passes at the end of the history; Seen[f] is the world at frame f.
    void RunNew(int Frames) {
        for (int Frame = 0; Frame < Frames; ++Frame) {
            Timeline.PassStarts();
            if (Seen.empty()) {
                Seen.push_back(TWorldState::Capture());
            }
            AdvanceSilently();
            Timeline.PassEnded(PassTime);
            Seen.resize(static_cast<std::size_t>(Timeline.Frame()));
            Seen.push_back(TWorldState::Capture());
        }
    }

    // The world at a frame, as it was when that frame was first computed.
    const TWorldState& WorldAt(std::int64_t Frame) const {
        return Seen.at(static_cast<std::size_t>(Frame));
    }

    // A change made after the frame's pass: the world at that frame is the changed one.
    void Changed() {
        Timeline.TakeChanges();
        Seen.resize(static_cast<std::size_t>(Timeline.Frame()) + 1);
        Seen.back() = TWorldState::Capture();
    }

    TTimeline Timeline;
    std::vector<TWorldState> Seen;
};

struct TBackForward {
    TWorldKind Kind;
    int Back;
};

std::string NameOf(const ::testing::TestParamInfo<TBackForward>& Info) {
    const char* Kinds[] = {"Sparse", "Dense", "Pile"};
    return std::string(Kinds[static_cast<int>(Info.param.Kind)]) + "Back" +
           std::to_string(Info.param.Back);
}

class BackForwardTest : public TimelineTest, public ::testing::WithParamInterface<TBackForward> {};

// Back one frame at a time and forward again: every world on the way is the one first
// computed at that frame, and the frames computed after it are those of a world that
// never went back.
TEST_P(BackForwardTest, EveryFrameOnTheWayIsTheOneFirstComputed) {
    MakeWorld(GetParam().Kind);
    const int Back = GetParam().Back;
    RunNew(Back + 30);
    const std::int64_t End = Timeline.Frame();
    for (int Step = 1; Step <= Back; ++Step) {
        Timeline.GoTo(Timeline.Frame() - 1);
        ASSERT_EQ(Timeline.Frame(), End - Step);
        ASSERT_TRUE(TWorldState::Capture() == WorldAt(End - Step)) << "back " << Step;
    }
    for (int Step = 1; Step <= Back; ++Step) {
        ASSERT_TRUE(Timeline.ReplayForward(&AdvanceSilently));
        ASSERT_TRUE(TWorldState::Capture() == WorldAt(End - Back + Step)) << "forward " << Step;
    }
    EXPECT_TRUE(Timeline.AtEnd());
    EXPECT_FALSE(Timeline.ReplayForward(&AdvanceSilently));

    // Going on from here: the same frames as a run that never went back.
    std::vector<TWorldState> Ahead;
    RunNew(5);
    const std::vector<TWorldState> Replayed(Seen.end() - 5, Seen.end());
    Timeline.GoTo(End);
    for (int Frame = 0; Frame < 5; ++Frame) {
        AdvanceSilently();
        Ahead.push_back(TWorldState::Capture());
    }
    EXPECT_TRUE(Ahead == Replayed);
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, BackForwardTest,
    ::testing::Values(TBackForward{TWorldKind::Sparse, 1}, TBackForward{TWorldKind::Sparse, 37},
                      TBackForward{TWorldKind::Sparse, FramesPerKeyframe * 2 + 5},
                      TBackForward{TWorldKind::Dense, 1}, TBackForward{TWorldKind::Dense, 37},
                      TBackForward{TWorldKind::Dense, FramesPerKeyframe * 2 + 5},
                      TBackForward{TWorldKind::Pile, 1}, TBackForward{TWorldKind::Pile, 37},
                      TBackForward{TWorldKind::Pile, FramesPerKeyframe * 2 + 5}),
    NameOf);

// Jumps in both directions, across keyframes, land on the worlds first computed there.
TEST_F(TimelineTest, JumpsLandOnTheFramesFirstComputed) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(200);
    for (const std::int64_t Target : {0, 199, 41, 40, 39, 120, 121, 200, 3}) {
        Timeline.GoTo(Target);
        ASSERT_EQ(Timeline.Frame(), Target);
        EXPECT_TRUE(TWorldState::Capture() == WorldAt(Target)) << "frame " << Target;
    }
}

// The changes a user makes between frames: the list's operations, the parameters and
// the flags are found by themselves; a ball changed in place is told.
TEST_F(TimelineTest, GoingBackAcrossAChangeRestoresTheWorldBeforeIt) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(10);
    BallEngine::SetGravity(0);
    Changed();
    RunNew(10);
    BallEngine::ClearBalls();
    BallEngine::AddBall(12, 0.5, 2, 1, 0, 0, 1, 2, 0.01, 0.02);
    Changed();
    RunNew(10);
    BallEngine::ExtendedPhysics = false;
    BallEngine::CollisionCount = 0;
    Changed();
    RunNew(10);
    BallEngine::BallHead->X = -3;
    BallEngine::BallHead->SpeedY = 0;
    Timeline.NoteChange();
    Changed();
    RunNew(10);

    EXPECT_EQ(Timeline.Changes(), (std::vector<std::int64_t>{10, 20, 30, 40}));
    for (std::int64_t Frame = Timeline.Frame(); Frame >= 0; --Frame) {
        Timeline.GoTo(Frame);
        ASSERT_TRUE(TWorldState::Capture() == WorldAt(Frame)) << "back to " << Frame;
    }
    for (std::int64_t Frame = 1; Frame <= 50; ++Frame) {
        ASSERT_TRUE(Timeline.ReplayForward(&AdvanceSilently));
        ASSERT_TRUE(TWorldState::Capture() == WorldAt(Frame)) << "forward to " << Frame;
    }
}

// The collision model, its restitutions and the walls' tally are part of the world: a
// change of model is a change, and going back across it brings the model before it.
TEST_F(TimelineTest, GoingBackAcrossAChangeOfTheCollisionModelRestoresTheModelBeforeIt) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(10);
    BallEngine::CollisionModel = BallEngine::TCollisionModel::Realistic;
    BallEngine::Restitution = 0.5;
    BallEngine::WallRestitution[BallEngine::LeftWall] = 1.5;
    Changed();
    RunNew(10);

    EXPECT_EQ(Timeline.Changes(), (std::vector<std::int64_t>{10}));
    const double ImpulseAtEnd = BallEngine::WallImpulse[BallEngine::BottomWall];
    Timeline.GoTo(5);
    EXPECT_EQ(BallEngine::CollisionModel, BallEngine::TCollisionModel::Original);
    EXPECT_EQ(BallEngine::Restitution, 1.0);
    EXPECT_EQ(BallEngine::WallRestitution[BallEngine::LeftWall], 1.0);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(5));
    for (std::int64_t Frame = 6; Frame <= 20; ++Frame) {
        ASSERT_TRUE(Timeline.ReplayForward(&AdvanceSilently));
        ASSERT_TRUE(TWorldState::Capture() == WorldAt(Frame)) << "forward to " << Frame;
    }
    EXPECT_EQ(BallEngine::CollisionModel, BallEngine::TCollisionModel::Realistic);
    EXPECT_EQ(BallEngine::WallImpulse[BallEngine::BottomWall], ImpulseAtEnd);
}

// A change made back in time drops the frames after it, as an editor's undo drops the
// redo list; the frames computed after the change follow it.
TEST_F(TimelineTest, AChangeInThePastDropsTheFramesAfterIt) {
    MakeWorld(TWorldKind::Dense);
    RunNew(100);
    Timeline.GoTo(60);
    EXPECT_EQ(Timeline.Last(), 100);
    BallEngine::SetGravity(-2);
    Changed();
    EXPECT_EQ(Timeline.Last(), 60);
    EXPECT_TRUE(Timeline.AtEnd());
    EXPECT_FALSE(Timeline.ReplayForward(&AdvanceSilently));
    RunNew(20);

    Timeline.GoTo(0);
    Timeline.GoTo(80);
    EXPECT_EQ(BallEngine::Gravity, -2);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(80));
    Timeline.GoTo(59);
    EXPECT_EQ(BallEngine::Gravity, 9.81);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(59));
}

// A ball changed in place is kept once told.
TEST_F(TimelineTest, ABallChangedInPlaceIsKeptWhenTold) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(5);
    BallEngine::BallHead->Radius = 1;
    Timeline.NoteChange();
    Changed();
    RunNew(5);
    Timeline.GoTo(0);
    Timeline.GoTo(7);
    EXPECT_EQ(BallEngine::BallHead->Radius, 1);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(7));
}

// Going back and forward keeps the balls themselves when their number is the same, so
// that what points at a ball (the one held by the mouse) still does.
TEST_F(TimelineTest, StepsKeepTheBallsOfAListOfTheSameLength) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(50);
    const std::vector<BallEngine::TBall*> Before = EngineTesting::ListFromHead();
    Timeline.GoTo(10);
    EXPECT_EQ(EngineTesting::ListFromHead(), Before);
}

// An abandoned pass while going forward leaves the frame where it was.
TEST_F(TimelineTest, AnAbandonedReplayStaysOnItsFrame) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(10);
    Timeline.GoTo(5);
    EXPECT_FALSE(Timeline.ReplayForward([] { return false; }));
    EXPECT_EQ(Timeline.Frame(), 5);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(5));
}

TEST_F(TimelineTest, TheOldestFramesGoFirstPastTheBudget) {
    MakeWorld(TWorldKind::Sparse);
    const std::size_t World = TWorldState::Capture().Bytes();
    Timeline.SetBudget(World * 3 + World / 2);
    RunNew(400);
    EXPECT_LE(Timeline.Bytes(), Timeline.Budget());
    EXPECT_EQ(Timeline.First(), 400 - 2 * FramesPerKeyframe);
    Timeline.GoTo(0);
    EXPECT_EQ(Timeline.Frame(), Timeline.First());
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(Timeline.First()));
    Timeline.GoTo(399);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(399));
}

// A world larger than the whole budget keeps nothing: there is no going back, and the
// world is left as it is.
TEST_F(TimelineTest, AWorldLargerThanTheBudgetKeepsNothing) {
    MakeWorld(TWorldKind::Sparse);
    Timeline.SetBudget(TWorldState::Capture().Bytes() / 2);
    RunNew(100);
    EXPECT_EQ(Timeline.Bytes(), 0u);
    EXPECT_EQ(Timeline.First(), Timeline.Frame());
    Timeline.GoTo(50);
    EXPECT_EQ(Timeline.Frame(), 100);
    EXPECT_TRUE(TWorldState::Capture() == WorldAt(100));
}

TEST_F(TimelineTest, ABudgetOfNothingRecordsNothing) {
    MakeWorld(TWorldKind::Sparse);
    Timeline.SetBudget(0);
    RunNew(10);
    EXPECT_FALSE(Timeline.Enabled());
    EXPECT_EQ(Timeline.Frame(), 0);
    EXPECT_EQ(Timeline.Bytes(), 0u);
    EXPECT_FALSE(Timeline.ReplayForward(&AdvanceSilently));
}

// A world put back from a copy is the world copied, in every bit of every value.
TEST_F(TimelineTest, AWorldPutBackIsTheWorldCopied) {
    BallEngine::AddBall(7, -0.0, std::nan("1"), 2, -1, 0.5, 1e300, -1e-310, -0.0, 0.25);
    BallEngine::AddBall(3, 0.2, 1, 0, 0, 0, 1, 1, 0, 0);
    BallEngine::BallHead->TimeStep = 0.001;
    BallEngine::Gravity = -0.0;
    BallEngine::Offset = 7;
    BallEngine::CollisionCount = -5;
    const TWorldState Copy = TWorldState::Capture();
    for (const int Balls : {0, 2, 5}) {
        EngineTesting::RestoreEngineState();
        for (int Ball = 0; Ball < Balls; ++Ball) {
            EngineTesting::Add({});
        }
        Copy.Apply();
        EXPECT_TRUE(TWorldState::Capture() == Copy) << Balls << " balls before";
        EXPECT_EQ(BallEngine::BallCount(), 2);
    }
}

}  // namespace

namespace {

// Every recorded frame in turn, a change on the way and the world back in time when the
// walk starts: each frame is the world first computed there, and afterwards the program's
// world is as it was, in the very same balls, with nothing the history would take for a
// change.
TEST_F(TimelineTest, VisitingEveryRecordedFrameLeavesTheWorldAsItWas) {
    MakeWorld(TWorldKind::Sparse);
    RunNew(50);
    BallEngine::AddBall(20, 0.2, 1, 1, 0, 0, 1, 1, 0.01, 0);
    Changed();
    RunNew(50);
    Timeline.GoTo(70);
    const TWorldState Live = TWorldState::Capture();
    const BallEngine::TBall* Head = BallEngine::BallHead;
    const std::uint64_t Edits = BallEngine::ListEdits;
    const std::vector<std::int64_t> Changes = Timeline.Changes();

    std::vector<std::int64_t> Visited;
    EXPECT_TRUE(Timeline.VisitFrames([&](std::int64_t Frame) {
        Visited.push_back(Frame);
        EXPECT_TRUE(TWorldState::Capture() == WorldAt(Frame)) << "frame " << Frame;
        return true;
    }));
    ASSERT_EQ(Visited.size(), 101u);
    EXPECT_EQ(Visited.front(), 0);
    EXPECT_EQ(Visited.back(), 100);

    EXPECT_TRUE(TWorldState::Capture() == Live);
    EXPECT_EQ(BallEngine::BallHead, Head);
    EXPECT_EQ(BallEngine::ListEdits, Edits);
    EXPECT_EQ(Timeline.Frame(), 70);
    Timeline.TakeChanges();
    EXPECT_EQ(Timeline.Changes(), Changes);

    // A walk stopped part-way puts the world back too.
    EXPECT_FALSE(Timeline.VisitFrames([](std::int64_t Frame) { return Frame < 10; }));
    EXPECT_TRUE(TWorldState::Capture() == Live);
    EXPECT_EQ(BallEngine::BallHead, Head);
}

}  // namespace
