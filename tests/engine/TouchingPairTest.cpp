// The contact index's test of a pair of places at once against the collision pass's own
// test (InContact), bit for bit: each disc in either place of the pair, beside a place
// that touches and one that is empty, at and around the border of the test and with the
// sums of radii outside the normal range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "Collisions.h"
#include "ContactTest.h"

using namespace BallEngine;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct TDisc {
    double X;
    double Y;
    double Radius;
};

struct TPairCase {
    const char* Name;
    TDisc Ball;
    TDisc Other;
};

void PrintTo(const TPairCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

bool InContactOf(const TDisc& A, const TDisc& B) {
    TBall First{};
    TBall Second{};
    First.X = A.X;
    First.Y = A.Y;
    First.Radius = A.Radius;
    Second.X = B.X;
    Second.Y = B.Y;
    Second.Radius = B.Radius;
    return InContact(First, Second);
}

const TPairCase PairCases[] = {
    {"ExactlyTouching", {0, 0, 0.1}, {0.2, 0, 0.1}},
    {"OneStepBeyondTouching", {0, 0, 0.1}, {std::nextafter(0.2, 1.0), 0, 0.1}},
    {"OneStepWithinTouching", {0, 0, 0.1}, {std::nextafter(0.2, 0.0), 0, 0.1}},
    {"TouchingOnTheDiagonal", {0, 0, 2.5}, {3, 4, 2.5}},
    {"RoundedAcrossTheBorder", {0.25, 0, 0.125}, {0.75000000000000011, 0, 0.125}},
    {"RoundedRootOfTheBorder", {-3, 0.30000000000000004, 0.1}, {-3, 0, 0.2}},
    {"WellApart", {0, 0, 0.1}, {0.5, 0.5, 0.1}},
    {"WellWithin", {0, 0, 0.1}, {0.05, -0.05, 0.1}},
    {"Coincident", {1, -2, 0.1}, {1, -2, 0.1}},
    {"TinySumsTouching", {2, 0, 1e-200}, {2 + 2e-200, 0, 1e-200}},
    {"TinySumsApart", {2, 0, 1e-200}, {2 + 4.0000000000000001e-200, 0, 1e-200}},
    {"HugeSum", {-1, 0, 1e200}, {4, 4, 0.1}},
    {"ZeroRadiiCoincident", {0, 0, 0}, {0, 0, 0}},
    {"ZeroRadiiApart", {0, 0, 0}, {1e-300, 0, 0}},
    {"NegativeRadiusCancelled", {0, 0, -0.1}, {0, 0, 0.1}},
    {"NegativeSum", {0, 0, -0.2}, {0, 0, 0.1}},
    {"InfiniteRadius", {0, 0, Inf}, {4, -4, 0.1}},
    {"InfiniteCentre", {Inf, 0, 0.1}, {0, 0, 0.1}},
    {"NotANumberRadius", {0, 0, NaN}, {0, 0, 0.1}},
    {"EmptyPlace", {0, 0, 0.1}, {NaN, 0, 0}},
};

class TouchingPairTest : public ::testing::TestWithParam<TPairCase> {};

TEST_P(TouchingPairTest, EachPlaceGivesTheContactTestsAnswer) {
    const TPairCase& Case = GetParam();
    const TDisc& Ball = Case.Ball;
    const bool Expected = InContactOf(Ball, Case.Other);
    ASSERT_EQ(ContactTest::Touch(Ball.X, Ball.Y, Ball.Radius, Case.Other.X, Case.Other.Y,
                                 Case.Other.Radius),
              Expected);
    // Beside the disc, in the other place of the pair, a touching disc or an empty place.
    const TDisc Besides[] = {{Ball.X, Ball.Y, 0.0}, {NaN, 0, 0}};
    for (const TDisc& Beside : Besides) {
        const bool BesideTouches = InContactOf(Ball, Beside);
        for (int Place = 0; Place < 2; ++Place) {
            const TDisc& First = Place == 0 ? Case.Other : Beside;
            const TDisc& Second = Place == 0 ? Beside : Case.Other;
            const double Xs[] = {First.X, Second.X};
            const double Ys[] = {First.Y, Second.Y};
            const double Radii[] = {First.Radius, Second.Radius};
            const unsigned Want = (Expected ? 1u : 0u) << Place | (BesideTouches ? 1u : 0u)
                                                                      << (1 - Place);
            EXPECT_EQ(ContactTest::TouchingPair(Ball.X, Ball.Y, Ball.Radius, Xs, Ys, Radii), Want)
                << "in place " << Place;
            // The test for sums known to be normal, where they are.
            const double Sums[] = {Ball.Radius + Radii[0], Ball.Radius + Radii[1]};
            bool Normal = true;
            for (const double Sum : Sums) {
                Normal &= Sum >= ContactTest::SmallSum && Sum <= ContactTest::LargeSum;
            }
            if (Normal) {
                EXPECT_EQ(ContactTest::TouchingPairOfNormalSums(Ball.X, Ball.Y, Ball.Radius, Xs, Ys,
                                                                Radii),
                          Want)
                    << "in place " << Place << ", sums normal";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, TouchingPairTest, ::testing::ValuesIn(PairCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
