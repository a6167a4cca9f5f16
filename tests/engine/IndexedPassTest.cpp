// Small hand-made worlds at the edges of the contact index, each run by the production
// passes and by the plain pair loops and compared bit for bit: pairs that come into
// contact behind or ahead of the walk, balls that cannot be placed in the grid,
// exact touches on cell borders, crowded cells, and distances at the border of the
// contact test.
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "TwoWorlds.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct TWorldCase {
    std::string Name;
    std::vector<TBallValues> Balls;  // oldest first
    double OffsetX = 0.05;
    double OffsetY = 0.05;
    double Gravity = 9.81;
    bool ExtendedPhysics = true;
    int Frames = 20;
};

// Cases are shown by their name; the test name already carries it.
void PrintTo(const TWorldCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const TWorldCase WorldCases[] = {
    // The nudge of the pair (0, 2) creates (0, 1), behind the walk, and (2, 3), ahead.
    {"ContactsCreatedBehindAndAheadOfTheWalk",
     {{.Radius = 0.3, .X = 1.2},
      {.Radius = 0.3, .X = 0.5},
      {.Radius = 0.3, .X = -0.75},
      {.Radius = 0.3, .X = 0.0}},
     0.3,
     0.0,
     0},
    // Each resolution pushes the older ball into the next one, which is ahead of the walk.
    {"ChainAheadOfTheWalk",
     {{.Radius = 0.25, .X = 1.6},
      {.Radius = 0.25, .X = 1.1},
      {.Radius = 0.25, .X = 0.6},
      {.Radius = 0.25, .X = 0.1},
      {.Radius = 0.25, .X = -0.3}},
     0.2,
     0.0,
     0},
    {"CoincidentCluster",
     {{.Radius = 0.1}, {.Radius = 0.1}, {.Radius = 0.1}, {.Radius = 0.1}, {.Radius = 0.1}},
     0.05,
     0.05,
     9.81,
     false},
    {"ZeroOffsetsKeepCounting",
     {{.Radius = 0.2, .X = 0.1}, {.Radius = 0.2, .X = 0.2}, {.Radius = 0.2, .X = 0.3}},
     0,
     0,
     0},
    {"InfiniteRadiusTouchesEverything",
     {{.Radius = 0.1, .X = -3},
      {.Radius = Inf, .X = 1},
      {.Radius = 0.1, .X = 4, .Y = 3},
      {.Radius = 0.1, .X = Inf},
      {.Radius = 0.05, .Y = -4}}},
    {"LargeBallAmongSmallOnes",
     {{.Radius = 0.05, .X = -1},
      {.Radius = 0.05, .X = 1},
      {.Radius = 3},
      {.Radius = 0.05, .Y = 2.9},
      {.Radius = 0.05, .X = 4, .Y = 4},
      {.Radius = 0.06, .X = 0.5}}},
    {"UnplaceableValues",
     {{.Radius = NaN},
      {.Radius = -Inf},
      {.Radius = 0.2, .X = NaN},
      {.Radius = 0.2, .Y = Inf},
      {.Radius = -0.1, .X = 0.05},
      {.Radius = 0.2},
      {.Radius = 0, .X = 1e-200},
      {.Radius = 0}}},
    // Centres on the lines of a grid of 0.1: the pairs touch exactly across cell borders.
    {"ExactTouchesOnCellBorders",
     {{.Radius = 0.05, .X = 0.1},
      {.Radius = 0.05, .X = 0.2},
      {.Radius = 0.05, .X = 0.2, .Y = 0.1},
      {.Radius = 0.05, .X = -0.1},
      {.Radius = 0.05, .X = 0.0},
      {.Radius = 0.05, .X = 5.95}},
     0,
     0,
     0},
    {"HugeOffsetsThrowBallsFarOut",
     {{.Radius = 0.3, .X = 0.2},
      {.Radius = 0.3, .X = 0.3},
      {.Radius = 0.3, .X = 0.1},
      {.Radius = 0.3}},
     1e300,
     -1e300},
    {"NanOffsets",
     {{.Radius = 0.3, .X = 0.2}, {.Radius = 0.3, .X = 0.3}, {.Radius = 0.3}},
     NaN,
     0.05},
    // Negative radii beside positive ones: sums below zero, where the quick test's square
    // of the sum would be far above the squared distance.
    {"NegativeSumsBesidePositiveRadii",
     {{.Radius = -0.3, .X = 0.1},
      {.Radius = 0.1},
      {.Radius = 0.1, .X = 0.1, .Y = 0.1},
      {.Radius = -0.05, .X = -0.1}},
     0.05,
     0.05,
     0},
    // More balls in one cell than it keeps in place; they leave it one by one.
    {"CrowdedCell",
     {{.Radius = 0.1, .X = 0.01},
      {.Radius = 0.1, .X = 0.02},
      {.Radius = 0.1, .X = 0.03, .Y = 0.01},
      {.Radius = 0.1, .X = 0.04},
      {.Radius = 0.1, .Y = 0.05},
      {.Radius = 0.1, .X = 0.05, .Y = 0.05},
      {.Radius = 0.1, .X = 0.9}},
     0.07,
     0.03,
     0},
    // Sums of radii whose square is far from the normal range, and distances one unit in
    // the last place either side of the sum.
    {"TinyAndHugeRadii",
     {{.Radius = 1e-200, .X = 2},
      {.Radius = 1e-200, .X = 2 + 2e-200},
      {.Radius = 1e-200, .X = 2 + 4.0000000000000001e-200},
      {.Radius = 1e200, .X = -1},
      {.Radius = 0.125, .X = 0.25},
      {.Radius = 0.125, .X = 0.5},
      {.Radius = 0.125, .X = 0.75000000000000011},
      {.Radius = 0.1, .X = -3, .Y = 0.30000000000000004},
      {.Radius = 0.2, .X = -3}},
     0,
     0,
     0},
};

class IndexedPassTest : public TwoWorldsTest, public ::testing::WithParamInterface<TWorldCase> {};

TEST_P(IndexedPassTest, FramesMatchThePlainLoops) {
    const TWorldCase& Case = GetParam();
    OffsetX = Case.OffsetX;
    OffsetY = Case.OffsetY;
    Gravity = Case.Gravity;
    ExtendedPhysics = Case.ExtendedPhysics;
    for (const TBallValues& Ball : Case.Balls) {
        AddToBoth(Ball);
    }
    for (int Frame = 0; Frame < Case.Frames; ++Frame) {
        RunFrame(Production, Literal);
        const std::string Found = Difference(Production, Literal);
        ASSERT_TRUE(Found.empty()) << "frame " << Frame << ": " << Found;
    }
}

TEST_P(IndexedPassTest, StandalonePassesMatchThePlainLoop) {
    const TWorldCase& Case = GetParam();
    OffsetX = Case.OffsetX;
    OffsetY = Case.OffsetY;
    for (const TBallValues& Ball : Case.Balls) {
        AddToBoth(Ball);
    }
    for (int Pass = 0; Pass < 5; ++Pass) {
        RunPass(Production, Literal);
        const std::string Found = Difference(Production, Literal);
        ASSERT_TRUE(Found.empty()) << "pass " << Pass << ": " << Found;
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, IndexedPassTest, ::testing::ValuesIn(WorldCases),
                         [](const auto& Info) { return Info.param.Name; });

// The first pass of a frame resolves a contact that the newest ball's nudge creates
// ahead of the walk, but not one it creates behind: the count after one standalone pass
// shows which pairs were visited.
TEST_F(TwoWorldsTest, OnePassVisitsOnlyPairsAheadOfTheWalk) {
    OffsetX = 0.3;
    OffsetY = 0;
    // Positions from the head: 0 at 0.0, 1 at -0.75, 2 at 0.5, 3 at 1.2. Only (0, 2)
    // touches at first; its nudge sends ball 2 to 0.8, touching ball 3 (the pair (2, 3),
    // ahead), and ball 0 to -0.3, touching ball 1 (the pair (0, 1), behind).
    AddToBoth({.Radius = 0.3, .X = 1.2});
    AddToBoth({.Radius = 0.3, .X = 0.5});
    AddToBoth({.Radius = 0.3, .X = -0.75});
    AddToBoth({.Radius = 0.3, .X = 0.0});
    RunPass(Production, Literal);
    EXPECT_EQ(Difference(Production, Literal), "");
    EXPECT_EQ(Production.Count, 2);
    // Now (0, 1) is visited; its nudge sends ball 0 back to 0.0, touching ball 2 again
    // in the pair (0, 2), which is ahead.
    RunPass(Production, Literal);
    EXPECT_EQ(Difference(Production, Literal), "");
    EXPECT_EQ(Production.Count, 4);
}

}  // namespace
