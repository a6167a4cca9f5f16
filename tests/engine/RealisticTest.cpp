// The realistic model: exact flight under gravity, wall bounces at their moment, contacts
// along the line of centres, pegs and weightless balls, and what the model conserves.
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FrameHook.h"
#include "RealisticPass.h"
#include "Snapshot.h"
#include "WallTally.h"
#include "WorldTotals.h"
#include "Worlds.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double G = 9.81 * 0.001;  // gravity's pull on the speed in one step

class RealisticTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CollisionModel = TCollisionModel::Realistic;
    }
    static double TotalEnergy() {
        const TWorldTotals Totals = MeasureWorld();
        return Totals.KineticEnergy + Totals.PotentialEnergy;
    }
    static void RunFrames(int Frames) {
        for (int Frame = 0; Frame < Frames; ++Frame) {
            AdvanceAndDrawBalls();
        }
    }
};

// One step of free flight is the exact parabola: half of gravity's pull on the
// position, all of it on the speed.
TEST_F(RealisticTest, FlightFollowsTheParabola) {
    TBall* Ball = Add({.Radius = 0.1, .X = 1, .Y = 2, .SpeedX = 0.01, .SpeedY = 0.02});
    FlyBall(*Ball);
    EXPECT_EQ(Ball->X, 1 - 0.01);
    EXPECT_EQ(Ball->Y, 2 - (0.02 + G / 2));
    EXPECT_EQ(Ball->SpeedY, 0.02 + G);
    EXPECT_EQ(Ball->SpeedX, 0.01);
}

// A ball reaching a wall half-way through the step bounces there and flies back for
// the other half, its speed across the wall scaled by that wall's restitution.
TEST_F(RealisticTest, WallBounceAtItsMomentWithinTheStep) {
    struct TCase {
        std::string Name;
        TWall Wall;
        TBallValues Ball;
        double Restitution;
        double ExpectedX, ExpectedY, ExpectedSpeedX, ExpectedSpeedY;
    };
    // Speeds are subtracted from positions: -0.2 moves right or up.
    const TCase Cases[] = {
        {"Right", RightWall, {.Radius = 0.5, .X = 4.4, .SpeedX = -0.2}, 1, 4.4, 0, 0.2, 0},
        {"RightHalf", RightWall, {.Radius = 0.5, .X = 4.4, .SpeedX = -0.2}, 0.5, 4.45, 0, 0.1, 0},
        {"Left", LeftWall, {.Radius = 0.5, .X = -4.4, .SpeedX = 0.2}, 1, -4.4, 0, -0.2, 0},
        {"Top", TopWall, {.Radius = 0.5, .Y = 4.4, .SpeedY = -0.2}, 1, 0, 4.4, 0, 0.2},
        {"BottomHeats", BottomWall, {.Radius = 0.5, .Y = -4.4, .SpeedY = 0.2}, 2, 0, -4.3, 0, -0.4},
        {"NegativeStops", RightWall, {.Radius = 0.5, .X = 4.4, .SpeedX = -0.2}, -1, 4.5, 0, 0, 0},
        {"NanStops", RightWall, {.Radius = 0.5, .X = 4.4, .SpeedX = -0.2}, NaN, 4.5, 0, 0, 0},
    };
    Gravity = 0;
    for (const TCase& Case : Cases) {
        for (double& Wall : WallRestitution) {
            Wall = 1;
        }
        WallRestitution[Case.Wall] = Case.Restitution;
        TBall* Ball = Add(Case.Ball);
        FlyBall(*Ball);
        EXPECT_NEAR(Ball->X, Case.ExpectedX, 1e-15) << Case.Name;
        EXPECT_NEAR(Ball->Y, Case.ExpectedY, 1e-15) << Case.Name;
        EXPECT_NEAR(Ball->SpeedX, Case.ExpectedSpeedX, 1e-15) << Case.Name;
        EXPECT_NEAR(Ball->SpeedY, Case.ExpectedSpeedY, 1e-15) << Case.Name;
        ClearBalls();
    }
}

// Two walls in one step: a fast ball in a corner bounces off both, the nearer first.
TEST_F(RealisticTest, CornerBouncesOffBothWalls) {
    Gravity = 0;
    TBall* Ball = Add({.Radius = 0.5, .X = 4.4, .Y = 4.4, .SpeedX = -0.4, .SpeedY = -0.2});
    FlyBall(*Ball);
    EXPECT_NEAR(Ball->X, 4.2, 1e-15);
    EXPECT_NEAR(Ball->Y, 4.4, 1e-15);
    EXPECT_EQ(Ball->SpeedX, 0.4);
    EXPECT_EQ(Ball->SpeedY, 0.2);
}

// A bouncing ball under gravity keeps its energy to rounding through thousands of
// bounces; one on a wall that takes energy comes to rest on the floor and stays there,
// never below it.
TEST_F(RealisticTest, BouncingBallKeepsItsEnergyOrComesToRest) {
    Add({.Radius = 0.25, .X = 1, .Y = 3, .SpeedX = 0.13, .SpeedY = -0.05});
    const double Start = TotalEnergy();
    RunFrames(20000);
    EXPECT_NEAR(TotalEnergy(), Start, 1e-12 * Start);

    ClearBalls();
    WallRestitution[BottomWall] = 0.5;
    TBall* Ball = Add({.Radius = 0.25, .Y = 3});
    for (int Frame = 0; Frame < 3000; ++Frame) {
        AdvanceAndDrawBalls();
        ASSERT_GE(Ball->Y, -5 + 0.25) << Frame;
    }
    EXPECT_EQ(Ball->Y, -5 + 0.25);
    EXPECT_EQ(Ball->SpeedY, 0);
}

// Speeds are subtracted from positions, so A at the left moving right has a negative
// SpeedX.
TEST_F(RealisticTest, HeadOnContactExchangesAlongTheLineOfCentres) {
    struct TCase {
        std::string Name;
        double WeightA, WeightB, Restitution;
        double ExpectedA, ExpectedB;
    };
    const TCase Cases[] = {
        {"EqualElasticSwap", 1, 1, 1, 0.1, -0.2},
        {"EqualInelasticMoveTogether", 1, 1, 0, -0.05, -0.05},
        {"HeavyTarget", 1, 3, 1, 0.25, -0.05},
    };
    Gravity = 0;
    for (const TCase& Case : Cases) {
        Restitution = Case.Restitution;
        CollisionCount = 0;
        TBall* B = Add({.Radius = 0.5, .X = 1, .SpeedX = 0.1, .Weight = Case.WeightB});
        TBall* A = Add({.Radius = 0.5, .SpeedX = -0.2, .Weight = Case.WeightA});
        ResolveRealisticContact(*A, *B);
        EXPECT_EQ(CollisionCount, 1) << Case.Name;
        EXPECT_NEAR(A->SpeedX, Case.ExpectedA, 1e-15) << Case.Name;
        EXPECT_NEAR(B->SpeedX, Case.ExpectedB, 1e-15) << Case.Name;
        EXPECT_EQ(A->SpeedY, 0) << Case.Name;
        EXPECT_EQ(B->SpeedY, 0) << Case.Name;
        ClearBalls();
    }
}

// An oblique elastic contact: only the components along the line of centres change,
// momentum and energy are kept, and the overlap goes in inverse proportion to weight.
TEST_F(RealisticTest, ObliqueContactKeepsMomentumAndEnergyAndSharesTheOverlap) {
    TBall* B =
        Add({.Radius = 0.5, .X = 0.6, .Y = 0.6, .SpeedX = 0.01, .SpeedY = 0.03, .Weight = 3});
    TBall* A = Add({.Radius = 0.5, .SpeedX = -0.07, .SpeedY = -0.02, .Weight = 1});
    const double MomentumX = A->SpeedX + 3 * B->SpeedX;
    const double MomentumY = A->SpeedY + 3 * B->SpeedY;
    const double Energy = (A->SpeedX * A->SpeedX + A->SpeedY * A->SpeedY) / 2 +
                          3 * (B->SpeedX * B->SpeedX + B->SpeedY * B->SpeedY) / 2;
    const double TangentA = A->SpeedX - A->SpeedY;  // along (1, -1)
    const double TangentB = B->SpeedX - B->SpeedY;
    ResolveRealisticContact(*A, *B);
    EXPECT_NEAR(A->SpeedX + 3 * B->SpeedX, MomentumX, 1e-17);
    EXPECT_NEAR(A->SpeedY + 3 * B->SpeedY, MomentumY, 1e-17);
    EXPECT_NEAR((A->SpeedX * A->SpeedX + A->SpeedY * A->SpeedY) / 2 +
                    3 * (B->SpeedX * B->SpeedX + B->SpeedY * B->SpeedY) / 2,
                Energy, 1e-17);
    EXPECT_NEAR(A->SpeedX - A->SpeedY, TangentA, 1e-17);
    EXPECT_NEAR(B->SpeedX - B->SpeedY, TangentB, 1e-17);
    // Overlap 1 - 0.6 * sqrt(2): three quarters of it to A, the lighter ball.
    const double Overlap = 1 - 0.6 * std::sqrt(2.0);
    EXPECT_NEAR(A->X, -0.75 * Overlap / std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(B->X, 0.6 + 0.25 * Overlap / std::sqrt(2.0), 1e-15);
    const double Distance = std::hypot(B->X - A->X, B->Y - A->Y);
    EXPECT_NEAR(Distance, 1, 1e-15);
}

// A pair moving apart is left alone, overlap and all; one at rest against the other
// (not approaching) is only pushed out of the overlap; neither is counted.
TEST_F(RealisticTest, PairNotApproachingGetsNoImpulse) {
    TBall* B = Add({.Radius = 0.5, .X = 0.8, .SpeedX = -0.1});
    TBall* A = Add({.Radius = 0.5, .SpeedX = 0.1});
    ResolveRealisticContact(*A, *B);
    EXPECT_EQ(A->SpeedX, 0.1);
    EXPECT_EQ(B->SpeedX, -0.1);
    EXPECT_EQ(A->X, 0);
    EXPECT_EQ(B->X, 0.8);

    A->SpeedX = 0;
    B->SpeedX = 0;
    ResolveRealisticContact(*A, *B);
    EXPECT_EQ(CollisionCount, 0);
    EXPECT_NEAR(A->X, -0.1, 1e-15);
    EXPECT_NEAR(B->X, 0.9, 1e-15);
}

// An infinite weight is a peg: it never moves, a ball bounces off it with its full
// speed, and the totals count it with nothing. Weights of 0 or below take no part in
// contacts. Nothing becomes NaN.
TEST_F(RealisticTest, PegsStayAndWeightlessBallsPassThrough) {
    TBall* Peg = Add({.Radius = 0.5, .X = 1, .SpeedX = 0.3, .Weight = Inf});
    TBall* Ball = Add({.Radius = 0.5, .X = 0.05, .SpeedX = -0.1, .Weight = 2});
    Gravity = 0;
    RunFrames(1);
    EXPECT_EQ(Peg->X, 1);
    EXPECT_EQ(Peg->SpeedX, 0);
    EXPECT_EQ(Peg->Y, 0);
    EXPECT_NEAR(Ball->SpeedX, 0.1, 1e-16);
    EXPECT_NEAR(Ball->X, 0, 1e-15);  // pushed wholly out of the peg
    const TWorldTotals Totals = MeasureWorld();
    EXPECT_NEAR(Totals.KineticEnergy, 2 * 0.1 * 0.1 / 2, 1e-17);
    EXPECT_NEAR(Totals.MomentumX, 2 * 0.1, 1e-16);
    EXPECT_EQ(Totals.Balls, 2);

    for (const double Weight : {0.0, -1.0, NaN, -Inf}) {
        ClearBalls();
        TBall* B = Add({.Radius = 0.5, .X = 0.8, .SpeedX = 0.1, .Weight = 1});
        TBall* A = Add({.Radius = 0.5, .SpeedX = -0.1, .Weight = Weight});
        RunFrames(1);
        EXPECT_EQ(A->SpeedX, -0.1) << Weight;
        EXPECT_EQ(B->SpeedX, 0.1) << Weight;
        EXPECT_FALSE(std::isnan(MeasureWorld().KineticEnergy)) << Weight;
    }
}

// A ball wider than the box sits at its centre; one with a place or speed that is not a
// finite number stays as it is. Neither turns other values into NaN.
TEST_F(RealisticTest, BallsThatCannotFlyStayPut) {
    TBall* Wide = Add({.Radius = 6, .X = 2, .Y = 1, .SpeedX = 0.1, .SpeedY = 0.1});
    FlyBall(*Wide);
    EXPECT_EQ(Wide->X, 0);
    EXPECT_EQ(Wide->Y, 0);
    EXPECT_EQ(Wide->SpeedX, 0);
    TBall* Lost = Add({.Radius = 0.1, .X = NaN, .Y = 1, .SpeedX = Inf});
    FlyBall(*Lost);
    EXPECT_EQ(Lost->Y, 1);
    TBall* Other = Add({.Radius = 0.1, .X = 0, .Y = 1});
    ResolveRealisticContact(*Other, *Lost);
    EXPECT_EQ(Other->X, 0);
    EXPECT_EQ(Other->SpeedX, 0);
}

// A gas with no gravity and elastic contacts keeps its kinetic energy to rounding over
// many frames and thousands of contacts.
TEST_F(RealisticTest, ElasticGasWithoutGravityKeepsItsKineticEnergy) {
    Gravity = 0;
    Worlds::AddBalls(Worlds::GasBalls(100, 0.15, 0.05));
    const double Start = MeasureWorld().KineticEnergy;
    RunFrames(3000);
    EXPECT_GT(CollisionCount, 1000);
    EXPECT_NEAR(MeasureWorld().KineticEnergy, Start, 1e-9 * Start);
}

// With gravity, the total energy of an elastic gas stays within a percent.
TEST_F(RealisticTest, ElasticGasUnderGravityKeepsItsTotalEnergy) {
    Worlds::AddBalls(Worlds::GasBalls(100, Worlds::GasRadius, Worlds::GasSpeed));
    const double Start = TotalEnergy();
    RunFrames(3000);
    EXPECT_GT(CollisionCount, 1000);
    EXPECT_NEAR(TotalEnergy(), Start, 0.01 * Start);
}

// The model is chosen per frame: the original rules step a ball by its speed after the
// pull, the realistic one by half the pull.
TEST_F(RealisticTest, FramePassFollowsTheChosenModel) {
    TBall* Ball = Add({.Radius = 0.1});
    RunFrames(1);
    EXPECT_EQ(Ball->Y, -G / 2);
    CollisionModel = TCollisionModel::Original;
    Ball->Y = 0;
    Ball->SpeedY = 0;
    RunFrames(1);
    EXPECT_EQ(Ball->Y, -G);
}

// Every bit of every ball, the counter and the walls' tally, newest first.
std::vector<std::uint64_t> WorldBits() {
    std::vector<std::uint64_t> Bits;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        for (const double Value : {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY, Ball->TimeStep}) {
            Bits.push_back(std::bit_cast<std::uint64_t>(Value));
        }
    }
    Bits.push_back(static_cast<std::uint32_t>(CollisionCount));
    for (const double Impulse : WallImpulse) {
        Bits.push_back(std::bit_cast<std::uint64_t>(Impulse));
    }
    return Bits;
}

int HookCalls = 0;
int AbandonAt = 0;
void AbandoningHook() {
    if (++HookCalls == AbandonAt) {
        throw EFrameAbandoned();
    }
}

// A frame abandoned part-way, in the flights or in the contacts, is undone by the
// snapshot, and the frames after it are those of a run that was never interrupted.
TEST_F(RealisticTest, AnAbandonedFrameIsUndoneAndTheNextFramesAreUnchanged) {
    Worlds::AddBalls(Worlds::GasBalls(400, 0.1, 0.05));
    RunFrames(5);
    TWorldSnapshot Start;
    Start.Take();
    RunFrames(3);
    const std::vector<std::uint64_t> Uninterrupted = WorldBits();
    ASSERT_TRUE(Start.Restore());
    SetFrameHook(&AbandoningHook);
    HookCalls = 0;
    AbandonAt = 0;
    AdvanceAndDrawBalls();
    const int Calls = HookCalls;
    ASSERT_GT(Calls, 4);
    for (const int At : {1, Calls / 2, Calls}) {
        ASSERT_TRUE(Start.Restore());
        HookCalls = 0;
        AbandonAt = At;
        EXPECT_THROW(AdvanceAndDrawBalls(), EFrameAbandoned) << At;
        ASSERT_TRUE(Start.Restore());
        AbandonAt = 0;
        RunFrames(3);
        EXPECT_EQ(WorldBits(), Uninterrupted) << "abandoned at hook call " << At;
    }
    SetFrameHook(nullptr);
}

}  // namespace
