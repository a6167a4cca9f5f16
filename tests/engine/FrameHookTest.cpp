// The frame pass with a hook: a hook that only looks changes nothing, to the bit; a hook
// that abandons the pass at any point leaves a world that the snapshot taken before the
// frame puts back exactly, no matrix pushed, and a next frame as the plain loops give it.
#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "FrameHook.h"
#include "Snapshot.h"
#include "TwoWorlds.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

// The hook is a plain function: what it does comes from here.
std::function<void()> HookAction;
int HookCalls = 0;
void TestHook() {
    ++HookCalls;
    if (HookAction) {
        HookAction();
    }
}

enum class TWorldKind {
    Sparse,  // small balls over the box: the index's own passes
    Pile,    // every ball on one point, no nudge: every pair touches in every pass
};

void AddWorld(TWorldKind Kind, int Count, std::uint64_t Seed) {
    std::mt19937_64 Engine(Seed);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int Index = 0; Index < Count; ++Index) {
        if (Kind == TWorldKind::Sparse) {
            Add({0.05 + 0.1 * Unit(Engine), 9 * Unit(Engine) - 4.5, 9 * Unit(Engine) - 4.5,
                 0.1 * Unit(Engine) - 0.05, 0.1 * Unit(Engine) - 0.05, 0.5 + Unit(Engine)});
        } else {
            Add({0.5, 0, 0, 0.02 * Unit(Engine) - 0.01, 0.02 * Unit(Engine) - 0.01,
                 0.5 + Unit(Engine)});
        }
    }
    if (Kind == TWorldKind::Pile) {
        OffsetX = 0;
        OffsetY = 0;
    }
}

// Builds the same balls in both copies.
void BuildBoth(TWorld& Production, TWorld& Literal, TWorldKind Kind, int Count) {
    for (TWorld* World : {&Production, &Literal}) {
        World->Enter();
        AddWorld(Kind, Count, 99);
        World->Leave();
    }
}

class FrameHookTest : public TwoWorldsTest {
protected:
    void SetUp() override {
        TwoWorldsTest::SetUp();
        HookAction = nullptr;
        HookCalls = 0;
        SetFrameHook(&TestHook);
    }
    void TearDown() override {
        SetFrameHook(nullptr);
        HookAction = nullptr;
        TwoWorldsTest::TearDown();
    }
};

TEST_F(FrameHookTest, AHookThatOnlyLooksChangesNoBitOfAnyFrame) {
    for (const TWorldKind Kind : {TWorldKind::Sparse, TWorldKind::Pile}) {
        SCOPED_TRACE(Kind == TWorldKind::Sparse ? "sparse" : "pile");
        BuildBoth(Production, Literal, Kind, 80);
        HookCalls = 0;
        for (int Frame = 0; Frame < 20; ++Frame) {
            RunFrame(Production, Literal);
            ASSERT_EQ(Difference(Production, Literal), "") << "frame " << Frame;
        }
        EXPECT_GT(HookCalls, 20);  // it did run, inside the frames
        Production.Free();
        Literal.Free();
        OffsetX = OffsetY = 0.05;
    }
}

// The hook throws at one of its calls in the frame: the first, one in the middle, the
// last, as a share of the calls a whole frame makes.
struct TAbandonCase {
    const char* Name;
    TWorldKind Kind;
    double Share;
};

class AbandonedFrame : public FrameHookTest, public testing::WithParamInterface<TAbandonCase> {};

TEST_P(AbandonedFrame, IsUndoneExactlyAndTheNextFrameIsAsThePlainLoopsGiveIt) {
    const TAbandonCase& Case = GetParam();
    // Enough balls for several hook calls in a frame.
    BuildBoth(Production, Literal, Case.Kind, Case.Kind == TWorldKind::Sparse ? 400 : 60);
    // A few frames first, so that the balls are under way and the index has a past.
    for (int Frame = 0; Frame < 5; ++Frame) {
        RunFrame(Production, Literal);
    }
    ASSERT_EQ(Difference(Production, Literal), "");

    Production.Enter();
    TWorldSnapshot Before;
    Before.Take();
    // How many calls a whole frame makes, from the same start.
    SetFrameHook(&TestHook);
    HookCalls = 0;
    AdvanceAndDrawBalls();
    const int Calls = HookCalls;
    ASSERT_GT(Calls, 2);
    ASSERT_TRUE(Before.Restore());
    const int AbandonAt = std::max(1, static_cast<int>(Case.Share * Calls));

    SetFrameHook(&TestHook);
    HookCalls = 0;
    HookAction = [&] {
        if (HookCalls == AbandonAt) {
            throw EFrameAbandoned();
        }
    };
    std::vector<std::uint64_t> Drawn;
    TDrawRecorder::Sink = &Drawn;
    EXPECT_THROW(AdvanceAndDrawBalls(), EFrameAbandoned);
    TDrawRecorder::Sink = nullptr;
    HookAction = nullptr;
    ASSERT_TRUE(Before.Restore());
    Production.Leave();

    // Some balls had moved and been drawn; every push has its pop.
    int Pushed = 0;
    for (std::size_t Call = 0; Call < Drawn.size(); Call += 4) {
        Pushed += Drawn[Call] == 3 ? 1 : Drawn[Call] == 4 ? -1 : 0;
    }
    EXPECT_EQ(Pushed, 0);
    EXPECT_EQ(Difference(Production, Literal), "") << "after the undo";

    for (int Frame = 0; Frame < 5; ++Frame) {
        RunFrame(Production, Literal);
        ASSERT_EQ(Difference(Production, Literal), "") << "frame " << Frame << " after";
    }
}

INSTANTIATE_TEST_SUITE_P(Points, AbandonedFrame,
                         testing::Values(TAbandonCase{"SparseFirstCall", TWorldKind::Sparse, 0},
                                         TAbandonCase{"SparseMiddle", TWorldKind::Sparse, 0.5},
                                         TAbandonCase{"SparseLastCall", TWorldKind::Sparse, 1},
                                         TAbandonCase{"PileFirstCall", TWorldKind::Pile, 0},
                                         TAbandonCase{"PileMiddle", TWorldKind::Pile, 0.5},
                                         TAbandonCase{"PileLastCall", TWorldKind::Pile, 1}),
                         [](const testing::TestParamInfo<TAbandonCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(FrameHookTest, ASnapshotPutsNothingBackIntoAListThatHasChanged) {
    Add({0.1, 1, 1});
    Add({0.1, 2, 2});
    TWorldSnapshot Before;
    Before.Take();
    TBall* Head = BallHead;
    Head->X = 3;
    Add({0.1, 4, 4});
    EXPECT_FALSE(Before.Restore());
    RemoveLastBall();
    EXPECT_TRUE(Before.Restore());
    EXPECT_EQ(Head->X, 2);
    RemoveLastBall();
    EXPECT_FALSE(Before.Restore());
    ClearBalls();
}

}  // namespace
