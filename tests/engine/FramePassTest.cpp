// The frame pass without GL: a collision pass before each ball's step when there are
// two or more balls, newest ball first, and the cursor left where the walk ends.
#include "EngineFixture.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

using FramePassTest = EngineTest;

TEST_F(FramePassTest, EmptyListChangesNothing) {
    CollisionCount = 7;
    AdvanceAndDrawBalls();
    EXPECT_EQ(BallHead, nullptr);
    EXPECT_EQ(CollisionCount, 7);
}

TEST_F(FramePassTest, OneBallIsSteppedWithoutACollisionPass) {
    TBall* Only = Add({.Radius = 0.1});
    CurrentBall = nullptr;
    AdvanceAndDrawBalls();
    EXPECT_EQ(Only->Y, -9.81 * 0.001);
    EXPECT_EQ(Only->TimeStep, 0.001);
    EXPECT_EQ(CollisionCount, 0);
    EXPECT_EQ(CurrentBall, Only);
}

TEST_F(FramePassTest, TwoTouchingBallsAreCountedByBothPasses) {
    Gravity = 0;
    OffsetX = 0;
    OffsetY = 0;
    TBall* Older = Add({.Radius = 0.5, .X = 0.5});
    TBall* Newer = Add({.Radius = 0.5});
    AdvanceAndDrawBalls();
    EXPECT_EQ(CollisionCount, 2);
    EXPECT_EQ(CurrentBall, nullptr);
    EXPECT_EQ(Newer->TimeStep, 0.001);
    EXPECT_EQ(Older->TimeStep, 0.001);
}

// The newest ball steps into contact with a resting older one: only the pass run before
// the older ball's step can see it, and the older ball then moves off with the speed it
// received.
TEST_F(FramePassTest, NewestBallStepsFirstAndLaterPassesSeeItsMove) {
    Gravity = 0;
    OffsetX = 0;
    OffsetY = 0;
    TBall* Older = Add({.Radius = 0.5, .X = 0});
    TBall* Newer = Add({.Radius = 0.5, .X = 1.25, .SpeedX = 0.25});
    AdvanceAndDrawBalls();
    EXPECT_EQ(CollisionCount, 1);
    EXPECT_EQ(Newer->X, 1);
    EXPECT_EQ(Newer->SpeedX, 0);
    EXPECT_EQ(Older->SpeedX, 0.25);
    EXPECT_EQ(Older->X, -0.25);
}

TEST_F(FramePassTest, EveryBallIsSteppedOnceAndTheCursorEndsEmpty) {
    Gravity = 0;
    std::vector<TBall*> Balls;
    for (int Index = 0; Index < 4; ++Index) {
        Balls.push_back(Add({.Radius = 0.1, .X = -4.0 + 2 * Index, .SpeedX = 0.5}));
    }
    AdvanceAndDrawBalls();
    for (int Index = 0; Index < 4; ++Index) {
        EXPECT_EQ(Balls[Index]->X, -4.5 + 2 * Index);
    }
    EXPECT_EQ(CollisionCount, 0);
    EXPECT_EQ(CurrentBall, nullptr);
}

}  // namespace
