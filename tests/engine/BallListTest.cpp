// The ball list: newest first, growing and shrinking at the head, values stored as given.
#include <cmath>
#include <limits>

#include "EngineFixture.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

// Drives the engine's global ball list through adding, removing, clearing and resetting, and
// compares the head pointer, the order of the nodes and the kept count. The list, CurrentBall, the
// physics parameters and CollisionCount are globals, so a test sees whatever ran before it in the
// same body, and loops over cases either clear the list or allow for what has piled up. Later
// tests cover the start state, the parameter setters and, by running one small world twice, the
// independence of the motion from Offset.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using BallListTest = EngineTest;

TEST_F(BallListTest, NewestBallIsAtTheHeadAndRemovalsGoInReverseOrder) {
    EXPECT_EQ(BallCount(), 0);
    TBall* A = Add({.X = 1});
    TBall* B = Add({.X = 2});
    TBall* C = Add({.X = 3});
    EXPECT_EQ(BallCount(), 3);
    EXPECT_EQ(ListFromHead(), (std::vector<TBall*>{C, B, A}));
    EXPECT_EQ(CurrentBall, C);
    // The oldest ball must end the chain with a null link, or a walk from the head would run past
    // it.
    EXPECT_EQ(A->Next, nullptr);

    RemoveLastBall();
    EXPECT_EQ(ListFromHead(), (std::vector<TBall*>{B, A}));
    RemoveLastBall();
    EXPECT_EQ(ListFromHead(), (std::vector<TBall*>{A}));
    RemoveLastBall();
    EXPECT_EQ(BallHead, nullptr);
    // One removal more than there were balls: on an empty list it must do nothing, and the count
    // must stay at 0 rather than become -1.
    RemoveLastBall();
    EXPECT_EQ(BallHead, nullptr);
    EXPECT_EQ(BallCount(), 0);
}

TEST_F(BallListTest, AddBallStoresEveryValueUncheckedAndZeroesTheTimeStep) {
    struct TCase {
        std::int32_t Polygons;
        double Radius, Weight, ColorR, ColorG, ColorB, X, Y, SpeedX, SpeedY;
    };
    // Negative polygon counts and radii, zero weight, colours outside 0 to 1, NaN, infinities and
    // minus zero: a check or clamp added to AddBall would change at least one of them.
    const TCase Cases[] = {
        {20, 0.1, 1, 0.25, 0.5, 0.75, 1, 2, 3, 4},
        {-7, -0.5, 0, 2, -1, 0, 8, -9, 1e300, -1e300},
        {0, NaN, -Inf, NaN, Inf, -0.0, NaN, Inf, -Inf, NaN},
        {std::numeric_limits<std::int32_t>::min(), 0, -3, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const TCase& Case : Cases) {
        AddBall(Case.Polygons, Case.Radius, Case.Weight, Case.ColorR, Case.ColorG, Case.ColorB,
                Case.X, Case.Y, Case.SpeedX, Case.SpeedY);
        // The list is not cleared between cases, so the ball just added is read at the head and
        // the count after the loop is 4.
        const TBall& Ball = *BallHead;
        EXPECT_EQ(Ball.TimeStep, 0.0);
        EXPECT_EQ(Ball.Polygons, Case.Polygons);
        // NaN compares unequal to itself, so a plain EXPECT_EQ would fail on the third case even
        // with the value stored correctly.
        EXPECT_TRUE(SameValue(Ball.Radius, Case.Radius));
        EXPECT_TRUE(SameValue(Ball.Weight, Case.Weight));
        EXPECT_TRUE(SameValue(Ball.ColorR, Case.ColorR));
        EXPECT_TRUE(SameValue(Ball.ColorG, Case.ColorG));
        EXPECT_TRUE(SameValue(Ball.ColorB, Case.ColorB));
        EXPECT_TRUE(SameValue(Ball.X, Case.X));
        EXPECT_TRUE(SameValue(Ball.Y, Case.Y));
        EXPECT_TRUE(SameValue(Ball.SpeedX, Case.SpeedX));
        EXPECT_TRUE(SameValue(Ball.SpeedY, Case.SpeedY));
    }
    EXPECT_EQ(BallCount(), 4);
}

TEST_F(BallListTest, ClearBallsEmptiesOnlyTheList) {
    Add({});
    Add({});
    TBall* Cursor = CurrentBall;
    // All eight globals get values that differ from their start values, so a clear that also
    // restored the start state would be noticed.
    Gravity = -1;
    Losses = 0.5;
    OffsetX = 0;
    OffsetY = 2;
    Offset = 3;
    ExtendedPhysics = false;
    WireMode = true;
    CollisionCount = 42;

    ClearBalls();
    EXPECT_EQ(BallHead, nullptr);
    EXPECT_EQ(BallCount(), 0);
    EXPECT_EQ(CurrentBall, Cursor);  // left as it is, though its ball is gone
    EXPECT_EQ(Gravity, -1);
    EXPECT_EQ(Losses, 0.5);
    EXPECT_EQ(OffsetX, 0);
    EXPECT_EQ(OffsetY, 2);
    EXPECT_EQ(Offset, 3);
    EXPECT_FALSE(ExtendedPhysics);
    EXPECT_TRUE(WireMode);
    EXPECT_EQ(CollisionCount, 42);

    ClearBalls();  // on an empty list: nothing happens
    TBall* Only = Add({});
    EXPECT_EQ(ListFromHead(), (std::vector<TBall*>{Only}));
}

// The count is kept, not walked: every way of changing the list must keep it right.
TEST_F(BallListTest, CountFollowsEveryChangeOfTheList) {
    // In "rrra" the removals meet an empty list: a count that still went down would end at -2
    // instead of 1. In "aaacaa" the clear drops three balls at once, so only the two added later
    // count.
    const struct {
        const char* Steps;  // a: AddBall, r: RemoveLastBall, c: ClearBalls
        std::int32_t Count;
    } Cases[] = {
        {"", 0},     {"aaa", 3},    {"aar", 1}, {"arr", 0},
        {"rrra", 1}, {"aaacaa", 2}, {"cc", 0},  {"aaarrrrra", 1},
    };
    for (const auto& Case : Cases) {
        ClearBalls();
        for (const char* Step = Case.Steps; *Step != 0; ++Step) {
            if (*Step == 'a') {
                Add({});
            } else if (*Step == 'r') {
                RemoveLastBall();
            } else if (*Step == 'c') {
                ClearBalls();
            }
        }
        EXPECT_EQ(BallCount(), Case.Count) << Case.Steps;
        // Walking the nodes as well tells a wrong count from a wrong list.
        EXPECT_EQ(static_cast<std::int32_t>(ListFromHead().size()), Case.Count) << Case.Steps;
    }
}

TEST_F(BallListTest, AddBallOnAFullListFailsAndAddsNothing) {
    // Polygons carries the index, so the last ball that fitted can be recognised at the head later
    // by its value MaxBalls - 1.
    for (std::int32_t Index = 0; Index < MaxBalls; ++Index) {
        AddBall(Index, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    // This has to stop the test on failure: with a list that is not full, the add below would
    // rightly succeed.
    ASSERT_EQ(BallCount(), MaxBalls);
    TBall* const Head = BallHead;
    // Catching by hand gives access to the message; an exception of another type leaves the test
    // body and fails the test.
    try {
        AddBall(7, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        ADD_FAILURE() << "a ball beyond the limit was added";
    } catch (const ETooManyBalls& Error) {
        EXPECT_STREQ(Error.what(), "Too many balls: at most 1000000");
    }
    EXPECT_EQ(BallHead, Head);
    EXPECT_EQ(CurrentBall, Head);
    EXPECT_EQ(BallCount(), MaxBalls);
    EXPECT_EQ(BallHead->Polygons, MaxBalls - 1);

    // One removal must make room for exactly one ball. Had the failed add raised the count, this
    // add would be refused too.
    RemoveLastBall();
    EXPECT_NO_THROW(AddBall(7, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(BallHead->Polygons, 7);
    EXPECT_EQ(BallCount(), MaxBalls);
}

TEST_F(BallListTest, ResetBallListForgetsTheBallsWithoutFreeingThem) {
    TBall* Kept = Add({});
    ResetBallList();
    EXPECT_EQ(BallHead, nullptr);
    EXPECT_EQ(BallCount(), 0);
    EXPECT_EQ(Kept->Next, nullptr);  // still a live ball
    BallHead = Kept;                 // hand it back so the fixture frees it
}

// The start values as the program's windows show them at start.
TEST_F(BallListTest, RestoreStartStateGivesTheWorldOfAFreshStart) {
    Add({});
    Add({});
    // NaN and infinity are among the values to be undone, so the restore must assign the start
    // values outright and not work from the current ones.
    SetGravity(-1);
    SetLosses(0.5);
    SetOffsetX(0);
    SetOffsetY(NaN);
    SetOffset(Inf);
    ExtendedPhysics = false;
    WireMode = true;
    CollisionCount = 17;
    RestoreStartState();
    EXPECT_EQ(BallHead, nullptr);
    EXPECT_EQ(CurrentBall, nullptr);
    EXPECT_EQ(BallCount(), 0);
    EXPECT_EQ(Gravity, 9.81);
    EXPECT_EQ(Losses, 1.0);
    EXPECT_EQ(OffsetX, 0.05);
    EXPECT_EQ(OffsetY, 0.05);
    EXPECT_EQ(Offset, 0.01);
    EXPECT_TRUE(ExtendedPhysics);
    EXPECT_FALSE(WireMode);
    EXPECT_EQ(CollisionCount, 0);
}

TEST_F(BallListTest, SettersStoreTheirArgumentUnchanged) {
    struct TCase {
        void (*Setter)(double);
        double* Parameter;
    };
    // Each setter is paired with the one global it must write; a setter wired to a neighbour's
    // global would leave its own unchanged and fail.
    const TCase Cases[] = {{SetGravity, &Gravity},
                           {SetLosses, &Losses},
                           {SetOffsetX, &OffsetX},
                           {SetOffsetY, &OffsetY},
                           {SetOffset, &Offset}};
    for (const TCase& Case : Cases) {
        for (double Value : {-2.5, 0.0, 1e300, -Inf, NaN}) {
            Case.Setter(Value);
            EXPECT_TRUE(SameValue(*Case.Parameter, Value));
        }
    }
}

TEST_F(BallListTest, OffsetTakesNoPartInMotionOrCollisions) {
    // The engine is restored at the start of each run, so the balls and the contact count of the
    // first run cannot leak into the second.
    auto RunWorld = [](double OffsetValue) {
        RestoreEngineState();
        SetOffset(OffsetValue);
        // The balls start 0.8 apart with radii adding up to 1, so they already overlap and the
        // collision code is given something to do.
        Add({.Radius = 0.5, .X = 0, .Y = 0, .SpeedX = -0.1});
        Add({.Radius = 0.5, .X = 0.8, .Y = 0, .SpeedX = 0.2});
        AdvanceAndDrawBalls();
        std::vector<double> State;
        for (const TBall* Ball : ListFromHead()) {
            State.insert(State.end(), {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY});
        }
        State.push_back(CollisionCount);
        return State;
    };
    // The comparison is exact, without a tolerance, so even a rounding-sized influence of Offset
    // would show.
    EXPECT_EQ(RunWorld(0.01), RunWorld(1000));
}

}  // namespace
