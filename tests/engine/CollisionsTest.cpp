// The collision pass: pairs in list order, the exact contact test, the two responses,
// the nudge and the contact counter.
#include <cmath>
#include <limits>
#include <string>

#include "Collisions.h"
#include "EngineFixture.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

// Places two or three balls by hand, runs the collision pass and compares positions, speeds and
// CollisionCount with values worked out beforehand. Each added ball becomes the head, so B is
// added before A to make A the first of the pair, and three balls are added in the order A, B, C
// to be visited as C, B, A. The results depend on the globals Losses, OffsetX, OffsetY and
// ExtendedPhysics; a test that sets none of them counts on the start values 1, 0.05, 0.05 and
// true. Tests that loop over cases clear the balls after each one, except where the same pair is
// meant to be used again.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using CollisionsTest = EngineTest;

TEST_F(CollisionsTest, ContactTestOnTheComputedDistance) {
    struct TCase {
        std::string Name;
        TBallValues A, B;
        bool Contact;
    };
    // Contact means distance <= sum of radii, so DiagonalTouch holds with 5 <= 2 + 3 and
    // NegativeRadiusOvertaken with 0.3 <= 0.4, while CoincidentNegativeSum fails with 0 <= -0.1.
    // Infinity minus infinity, in a position or in the sum of radii, gives NaN, and a comparison
    // with NaN is false. In the last case 1e-200 squared underflows to 0, so the balls touch; a
    // scaled distance such as std::hypot gives would be 1e-200 and change the answer.
    const TCase Cases[] = {
        {"TouchingExactly", {.Radius = 0.5}, {.Radius = 0.5, .X = 1}, true},
        {"OneUlpApart", {.Radius = 0.5}, {.Radius = 0.5, .X = std::nextafter(1.0, 2.0)}, false},
        {"DiagonalTouch", {.Radius = 2}, {.Radius = 3, .X = 3, .Y = 4}, true},
        {"CoincidentZeroRadii", {.Radius = 0}, {.Radius = 0}, true},
        {"CoincidentNegativeSum", {.Radius = -0.1}, {.Radius = 0}, false},
        {"NegativeRadiusOvertaken", {.Radius = -0.1}, {.Radius = 0.5, .X = 0.3}, true},
        {"NanPositionNeverTouches", {.Radius = Inf, .X = NaN}, {.Radius = 1}, false},
        {"NanRadiusNeverTouches", {.Radius = NaN}, {.Radius = 1}, false},
        {"MinusInfiniteRadiusNeverTouches", {.Radius = -Inf}, {.Radius = 1}, false},
        {"OppositeInfiniteRadii", {.Radius = -Inf}, {.Radius = Inf}, false},
        {"InfiniteRadiusReachesAnInfiniteDistance",
         {.Radius = Inf},
         {.Radius = 0.1, .X = 1e300, .Y = -1e300},
         true},
        {"InfiniteRadiusReachesAnInfinitePosition", {.Radius = Inf}, {.Radius = 0, .X = Inf}, true},
        {"SameInfinitePositionIsNoDistance",
         {.Radius = Inf, .X = Inf},
         {.Radius = 1, .X = Inf},
         false},
        {"OverflowingDistance", {.Radius = 1, .X = 1e200}, {.Radius = 1, .X = -1e200}, false},
        {"UnderflowingDistanceIsZero", {.Radius = 0}, {.Radius = 0, .X = 1e-200}, true},
    };
    for (const TCase& Case : Cases) {
        TBall* B = Add(Case.B);
        TBall* A = Add(Case.A);
        EXPECT_EQ(InContact(*A, *B), Case.Contact) << Case.Name;
        // The answer must not depend on which ball of the pair comes first.
        EXPECT_EQ(InContact(*B, *A), Case.Contact) << Case.Name;
        ClearBalls();
    }
}

TEST_F(CollisionsTest, NoPassWithFewerThanTwoBalls) {
    ResolveCollisions();
    EXPECT_EQ(CollisionCount, 0);
    TBall* Only = Add({.Radius = 1, .SpeedX = 0.5});
    ResolveCollisions();
    EXPECT_EQ(CollisionCount, 0);
    // The ball has a speed but stays where it is: the pass does not advance positions, it only
    // moves balls that are in contact.
    EXPECT_EQ(Only->X, 0);
    EXPECT_EQ(Only->SpeedX, 0.5);
}

TEST_F(CollisionsTest, EqualWeightsSwapTheirSpeeds) {
    TBall* B = Add({.Radius = 0.5, .X = 0.8, .SpeedX = 0.2});
    TBall* A = Add({.Radius = 0.5, .X = 0, .SpeedX = -0.1});
    ResolveCollisions();
    EXPECT_EQ(CollisionCount, 1);
    // With equal weights the factor (WeightA - WeightB) is 0, so (2 * WeightB * SpeedB) / (WeightA
    // + WeightB) leaves just the other ball's speed, 0.2.
    EXPECT_EQ(A->SpeedX, 0.2);
    EXPECT_EQ(B->SpeedX, -0.1);
    EXPECT_EQ(A->SpeedY, 0);
    EXPECT_EQ(B->SpeedY, 0);
    // A is on the left, so it goes from 0 to -0.05 and B from 0.8 to 0.85. Their Y values are
    // equal, and a tie sends the first ball up and the second down.
    EXPECT_DOUBLE_EQ(A->X, -0.05);
    EXPECT_DOUBLE_EQ(A->Y, 0.05);
    EXPECT_DOUBLE_EQ(B->X, 0.85);
    EXPECT_DOUBLE_EQ(B->Y, -0.05);
}

TEST_F(CollisionsTest, MassWeightedExchangeKeepsMomentumScaledByLosses) {
    struct TCase {
        double Losses, WeightA, WeightB, SpeedA, SpeedB, ExpectedA, ExpectedB;
    };
    // First case: A gets (2 * 3 * 0 + (1 - 3) * 1) / 4 = -0.5 and B gets (2 * 1 * 1 + (3 - 1) * 0)
    // / 4 = 0.5. Momentum stays 1 * -0.5 + 3 * 0.5 = 1, as before the contact. The second case is
    // the same with both results halved by Losses.
    const TCase Cases[] = {
        {1, 1, 3, 1, 0, -0.5, 0.5},   {0.5, 1, 3, 1, 0, -0.25, 0.25},
        {1, 3, 1, 0, 1, 0.5, -0.5},   {1, 2, 2, 0.25, -0.75, -0.75, 0.25},
        {0, 1, 1, 0.25, -0.75, 0, 0},
    };
    for (const TCase& Case : Cases) {
        Losses = Case.Losses;
        // The Y speeds mirror the X speeds, so one pair of expected values checks both axes, and
        // an axis left out or mixed up would show as a wrong sign.
        TBall* B = Add({.Radius = 1,
                        .X = 0.5,
                        .SpeedX = Case.SpeedB,
                        .SpeedY = -Case.SpeedB,
                        .Weight = Case.WeightB});
        TBall* A = Add(
            {.Radius = 1, .SpeedX = Case.SpeedA, .SpeedY = -Case.SpeedA, .Weight = Case.WeightA});
        ResolveCollisions();
        EXPECT_EQ(A->SpeedX, Case.ExpectedA);
        EXPECT_EQ(B->SpeedX, Case.ExpectedB);
        EXPECT_EQ(A->SpeedY, -Case.ExpectedA);
        EXPECT_EQ(B->SpeedY, -Case.ExpectedB);
        ClearBalls();
    }
}

TEST_F(CollisionsTest, SimpleResponseReversesBothBallsScaledByLosses) {
    ExtendedPhysics = false;
    Losses = 0.5;
    TBall* B = Add({.Radius = 0.5, .X = 0.3, .Y = 0.4, .SpeedX = 0.2, .SpeedY = -0.4});
    // The zero weight must have no effect here: the simple response gives A -(-0.1) * 0.5 = 0.05
    // whatever the balls weigh.
    TBall* A = Add({.Radius = 0.5, .SpeedX = -0.1, .SpeedY = 0.8, .Weight = 0});
    ResolveCollisions();
    EXPECT_EQ(CollisionCount, 1);
    EXPECT_EQ(A->SpeedX, 0.05);
    EXPECT_EQ(A->SpeedY, -0.4);
    EXPECT_EQ(B->SpeedX, -0.1);
    EXPECT_EQ(B->SpeedY, 0.2);
}

TEST_F(CollisionsTest, NudgeOnBothAxesTowardTheSideEachBallIsOn) {
    struct TCase {
        std::string Name;
        double AX, AY, BX, BY;
        double ExpectedAX, ExpectedAY, ExpectedBX, ExpectedBY;
    };
    // Each axis is decided on its own: the first ball goes down when its coordinate is the smaller
    // one and up otherwise, ties included. In OnlyXApart A therefore goes left by 0.25 but up by
    // 0.5, and B the opposite way.
    const TCase Cases[] = {
        {"ALeftAndBelow", 0, 0, 0.5, 0.5, -0.25, -0.5, 0.75, 1},
        {"ARightAndAbove", 0.5, 0.5, 0, 0, 0.75, 1, -0.25, -0.5},
        {"CoincidentSendsAUpAndRight", 0, 0, 0, 0, 0.25, 0.5, -0.25, -0.5},
        {"OnlyXApart", 0, 0, 0.5, 0, -0.25, 0.5, 0.75, -0.5},
    };
    // The two offsets differ, so swapping the axes would show, and both are exact in binary, which
    // allows the exact comparisons below.
    OffsetX = 0.25;
    OffsetY = 0.5;
    for (const TCase& Case : Cases) {
        TBall* B = Add({.Radius = 1, .X = Case.BX, .Y = Case.BY});
        TBall* A = Add({.Radius = 1, .X = Case.AX, .Y = Case.AY});
        ResolveCollisions();
        EXPECT_EQ(A->X, Case.ExpectedAX) << Case.Name;
        EXPECT_EQ(A->Y, Case.ExpectedAY) << Case.Name;
        EXPECT_EQ(B->X, Case.ExpectedBX) << Case.Name;
        EXPECT_EQ(B->Y, Case.ExpectedBY) << Case.Name;
        ClearBalls();
    }
}

TEST_F(CollisionsTest, ZeroOffsetsLeaveThePairTouchingAndCountedAtEveryPass) {
    OffsetX = 0;
    OffsetY = 0;
    ExtendedPhysics = false;
    TBall* B = Add({.Radius = 0.5, .X = 0.5});
    TBall* A = Add({.Radius = 0.5});
    // With no nudge nothing separates the pair, so each pass finds the same contact again and
    // counts it once more.
    for (int Pass = 1; Pass <= 3; ++Pass) {
        ResolveCollisions();
        EXPECT_EQ(CollisionCount, Pass);
    }
    EXPECT_EQ(A->X, 0);
    EXPECT_EQ(B->X, 0.5);
    EXPECT_EQ(A->Y, 0);
    EXPECT_EQ(B->Y, 0);
}

// Weights that add up to 0 would divide by 0: such a pair swaps its speeds from before
// the contact, scaled by Losses, on both axes; the count and the nudge are as for any pair.
TEST_F(CollisionsTest, WeightsAddingUpToZeroSwapTheSpeedsScaledByLosses) {
    struct TCase {
        std::string Name;
        double WeightA, WeightB;
    };
    // Minus zero plus zero is 0, so the last pair needs the same special treatment as two plain
    // zeros.
    const TCase Cases[] = {
        {"BothZero", 0, 0},
        {"OneAndMinusOne", 1, -1},
        {"MinusTwoAndAHalfAndTwoAndAHalf", -2.5, 2.5},
        {"MinusZeroAndZero", -0.0, 0},
    };
    Losses = 0.5;
    for (const TCase& Case : Cases) {
        // ClearBalls leaves the counter alone, so without this the second case would see 2.
        CollisionCount = 0;
        TBall* B =
            Add({.Radius = 0.5, .X = 0.5, .SpeedX = 0.1, .SpeedY = 0.2, .Weight = Case.WeightB});
        TBall* A = Add({.Radius = 0.5, .SpeedX = 0.3, .SpeedY = -0.4, .Weight = Case.WeightA});
        ResolveCollisions();
        EXPECT_EQ(CollisionCount, 1) << Case.Name;
        EXPECT_EQ(A->SpeedX, 0.1 * 0.5) << Case.Name;
        EXPECT_EQ(A->SpeedY, 0.2 * 0.5) << Case.Name;
        // B must get A's speed from before the contact: 0.3 * 0.5 = 0.15. Using the speed A has
        // just been given would make it 0.1 * 0.5 * 0.5 = 0.025.
        EXPECT_EQ(B->SpeedX, 0.3 * 0.5) << Case.Name;
        EXPECT_EQ(B->SpeedY, -0.4 * 0.5) << Case.Name;
        EXPECT_EQ(A->X, -0.05) << Case.Name;
        EXPECT_EQ(B->X, 0.5 + 0.05) << Case.Name;
        EXPECT_EQ(A->Y, 0.05) << Case.Name;
        EXPECT_EQ(B->Y, -0.05) << Case.Name;
        ClearBalls();
    }
}

// Only a sum of exactly 0 is mended: a sum that is merely small, or not a number, keeps
// the mass-weighted formula.
TEST_F(CollisionsTest, WeightsNotAddingUpToZeroKeepTheExchange) {
    struct TCase {
        std::string Name;
        double WeightA, WeightB;
    };
    // The first pair adds up to 0.25 and gives A (2 * -0.75 * 0.1 + 1.75 * 0.3) / 0.25 = 1.5, far
    // from the 0.1 a swap would give. NaN is not equal to 0, so the second pair takes the formula
    // too and its speed becomes NaN.
    const TCase Cases[] = {
        {"NearlyOpposite", 1, -0.75},
        {"NanWeight", std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const TCase& Case : Cases) {
        Add({.Radius = 0.5, .X = 0.5, .SpeedX = 0.1, .Weight = Case.WeightB});
        TBall* A = Add({.Radius = 0.5, .SpeedX = 0.3, .Weight = Case.WeightA});
        const double Sum = Case.WeightA + Case.WeightB;
        // The result is compared without a tolerance, so regrouping these terms could fail the
        // test by rounding alone.
        const double ExpectedA =
            (2 * Case.WeightB * 0.1 + (Case.WeightA - Case.WeightB) * 0.3) / Sum * Losses;
        ResolveCollisions();
        EXPECT_TRUE(SameValue(A->SpeedX, ExpectedA)) << Case.Name << " " << A->SpeedX;
        ClearBalls();
    }
}

// C, B and A all touch: the pairs go (C, B), (C, A), (B, A), each from what the earlier
// pairs left. The y nudges show the order: had (B, A) come before (C, A), B would end
// lower.
TEST_F(CollisionsTest, ThreeTouchingBallsAreResolvedInListOrder) {
    ExtendedPhysics = false;
    Losses = 0.5;
    TBall* A = Add({.Radius = 0.5, .X = 0.2, .SpeedX = 1, .SpeedY = 2});
    TBall* B = Add({.Radius = 0.5, .X = 0.1, .SpeedX = 3, .SpeedY = 4});
    TBall* C = Add({.Radius = 0.5, .X = 0, .SpeedX = 5, .SpeedY = 6});
    ResolveCollisions();
    EXPECT_EQ(CollisionCount, 3);
    // For X, (C, B) gives C -0.05 and B 0.15, (C, A) gives C -0.1 and A 0.25, (B, A) gives B 0.1
    // and A 0.3. For Y, B and A both stand at -0.05 when their turn comes, and the tie lifts B to
    // 0 and lowers A to -0.1. Two nudges in a row can round, hence the small tolerance.
    EXPECT_NEAR(C->X, -0.1, 1e-15);
    EXPECT_NEAR(C->Y, 0.1, 1e-15);
    EXPECT_NEAR(B->X, 0.1, 1e-15);
    EXPECT_NEAR(B->Y, 0.0, 1e-15);
    EXPECT_NEAR(A->X, 0.3, 1e-15);
    EXPECT_NEAR(A->Y, -0.1, 1e-15);
    // Every ball took part in two contacts: reversed twice, halved twice.
    EXPECT_EQ(C->SpeedX, 1.25);
    EXPECT_EQ(B->SpeedY, 1);
    EXPECT_EQ(A->SpeedX, 0.25);
}

TEST_F(CollisionsTest, ThreeTouchingBallsExchangeWithTheSpeedsEarlierPairsLeft) {
    // Without nudges the balls keep their places and all three pairs stay in contact, so only the
    // handing on of speeds is tested.
    OffsetX = 0;
    OffsetY = 0;
    TBall* A = Add({.Radius = 1, .X = 0.2, .SpeedX = 0});
    TBall* B = Add({.Radius = 1, .X = 0.1, .SpeedX = 0});
    TBall* C = Add({.Radius = 1, .X = 0, .SpeedX = 1});
    ResolveCollisions();
    // (C, B) hands C's speed to B, (C, A) has nothing to hand on, (B, A) hands it to A.
    EXPECT_EQ(C->SpeedX, 0);
    EXPECT_EQ(B->SpeedX, 0);
    EXPECT_EQ(A->SpeedX, 1);
}

TEST_F(CollisionsTest, CollisionCountWrapsAroundAsTwosComplement) {
    struct TCase {
        std::int32_t Before, After;
    };
    // A plain signed increment beyond the maximum is undefined behaviour in C++, so the first case
    // needs a counter that wraps by design. The others show that negative counts simply go on
    // upward through 0.
    const TCase Cases[] = {
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
        {-1, 0},
        {-5, -4}};
    // One pair serves all cases. Each pass parts the balls by another 0.1 on both axes, about 0.14
    // in distance, so they still touch at the third pass; beyond eight passes they would be more
    // than 1 apart and no longer be counted.
    Add({.Radius = 0.5});
    Add({.Radius = 0.5});
    for (const TCase& Case : Cases) {
        CollisionCount = Case.Before;
        ResolveCollisions();
        EXPECT_EQ(CollisionCount, Case.After);
    }
}

}  // namespace
