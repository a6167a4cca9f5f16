// The motion step: gravity, the move by the speed, and the four walls, y before x.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "EngineFixture.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

// Steps a lone ball through StepBall from a table of starting states and compares its place and
// speed with values written out in the same row. Each row becomes one test, which sets the shared
// Gravity and Losses before stepping. Speeds are subtracted from positions, so a positive SpeedY
// moves the ball down.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double G = 9.81 * 0.001;  // the speed that gravity adds in one step

// Rows fill the fields by position, and neighbouring fields are mostly doubles, so a reordering
// here could shift the values of a row without a compile error.
struct TMotionCase {
    std::string Name;
    double Gravity = 9.81;
    double Losses = 1;
    TBallValues Ball;
    int Steps = 1;
    double X, Y, SpeedX, SpeedY;  // expected after the steps
};

// Cases are shown by their name; the test name already carries it.
void PrintTo(const TMotionCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class MotionTest : public EngineTest, public ::testing::WithParamInterface<TMotionCase> {};

TEST_P(MotionTest, StepEndsAtTheExpectedPlace) {
    const TMotionCase& Case = GetParam();
    Gravity = Case.Gravity;
    Losses = Case.Losses;
    TBall* Ball = Add(Case.Ball);
    for (int Step = 0; Step < Case.Steps; ++Step) {
        StepBall(Ball);
        EXPECT_EQ(Ball->TimeStep, 0.001);
    }
    // Some rows expect NaN, which compares unequal even to itself, so a plain EXPECT_EQ would fail
    // on them.
    EXPECT_TRUE(SameValue(Ball->X, Case.X)) << Ball->X;
    EXPECT_TRUE(SameValue(Ball->Y, Case.Y)) << Ball->Y;
    EXPECT_TRUE(SameValue(Ball->SpeedX, Case.SpeedX)) << Ball->SpeedX;
    EXPECT_TRUE(SameValue(Ball->SpeedY, Case.SpeedY)) << Ball->SpeedY;
}

// A wall acts on an exact touch too: from X 5 at speed 0.25 the ball lands on 4.75 and its speed
// turns to -0.25. Losses scales the reflected speed, so 0.1 becomes -0.05 at 0.5. With radius 6
// the upper wall puts Y at 5 - 6 = -1, then the lower one at -5 + 6 = 1; two reflections leave the
// speed's sign as it was and apply Losses twice. The sum of five G is written in the order the
// steps add it, since 5 * G may round differently.
const TMotionCase MotionCases[] = {
    {"FromRestOneStep", 9.81, 1, {.Radius = 0.1}, 1, 0, -G, 0, G},
    {"FromRestTwoSteps", 9.81, 1, {.Radius = 0.1}, 2, 0, -(G + 2 * G), 0, 2 * G},
    {"LowerWallWithoutGravity",
     0,
     1,
     {.Radius = 0.25, .Y = -4.8, .SpeedY = 0.1},
     1,
     0,
     -4.75,
     0,
     -0.1},
    {"LowerWallDamped", 0, 0.5, {.Radius = 0.25, .Y = -4.8, .SpeedY = 0.1}, 1, 0, -4.75, 0, -0.05},
    {"ExactTouchRight", 0, 1, {.Radius = 0.25, .X = 5, .SpeedX = 0.25}, 1, 4.75, 0, -0.25, 0},
    {"ExactTouchLeft", 0, 1, {.Radius = 0.25, .X = -5, .SpeedX = -0.25}, 1, -4.75, 0, 0.25, 0},
    {"ExactTouchUpper", 0, 1, {.Radius = 0.25, .Y = 5, .SpeedY = 0.25}, 1, 0, 4.75, 0, -0.25},
    {"ExactTouchLower", 0, 1, {.Radius = 0.25, .Y = -5, .SpeedY = -0.25}, 1, 0, -4.75, 0, 0.25},
    {"OneStepShortOfTheRightWall",
     0,
     1,
     {.Radius = 0.25, .X = std::nextafter(4.75, 0.0), .SpeedX = 0},
     1,
     std::nextafter(4.75, 0.0),
     0,
     0,
     0},
    {"NanYEndsOnTheLowerWall", 9.81, 1, {.Radius = 0.1, .Y = NaN}, 1, 0, -4.9, 0, -G},
    {"NanXEndsOnTheLeftWall", 9.81, 1, {.Radius = 0.1, .X = NaN}, 1, -4.9, -G, 0, G},
    {"NanSpeedYStaysAndSitsOnTheLowerWall",
     9.81,
     1,
     {.Radius = 0.1, .SpeedY = NaN},
     3,
     0,
     -4.9,
     0,
     NaN},
    {"NanSpeedXStaysAndSitsOnTheLeftWall",
     0,
     1,
     {.Radius = 0.1, .SpeedX = NaN},
     3,
     -4.9,
     0,
     NaN,
     0},
    {"NanRadiusLeavesNanPositions", 9.81, 1, {.Radius = NaN}, 1, NaN, NaN, 0, -G},
    {"InfiniteYAbove", 9.81, 1, {.Radius = 0.1, .Y = Inf}, 1, 0, 4.9, 0, -G},
    {"InfiniteYBelow", 9.81, 1, {.Radius = 0.1, .Y = -Inf}, 1, 0, -4.9, 0, -G},
    {"InfiniteXRight", 0, 1, {.Radius = 0.1, .X = Inf}, 1, 4.9, 0, 0, 0},
    {"RadiusSixHitsAllFourWalls", 9.81, 0.5, {.Radius = 6}, 1, 1, 1, 0, G * 0.5 * 0.5},
    {"RadiusSixStaysAtOneOne", 9.81, 1, {.Radius = 6}, 5, 1, 1, 0, (((G + G) + G) + G) + G},
    {"OutsideTheBoxComesBackAgainstTheWall", 9.81, 1, {.Radius = 0.5, .X = 8}, 1, 4.5, -G, 0, G},
    {"LossesZeroStaysOnTheFloor",
     9.81,
     0,
     {.Radius = 0.1, .Y = -4.9, .SpeedY = 0.2},
     4,
     0,
     -4.9,
     0,
     0},
    {"NegativeGravityPullsUp", -9.81, 1, {.Radius = 0.1}, 1, 0, G, 0, -G},
    {"NegativeGravityReachesTheUpperWall", -9.81, 1, {.Radius = 0.1, .Y = 4.895}, 1, 0, 4.9, 0, G},
};

// The row's name becomes part of the test's name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Walls, MotionTest, ::testing::ValuesIn(MotionCases),
                         [](const auto& Info) { return Info.param.Name; });

}  // namespace
