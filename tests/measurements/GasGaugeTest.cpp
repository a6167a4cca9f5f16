// The gas lab's measurements: the walls' tally of impulses in both models, the
// temperature, the Maxwell-Boltzmann density, the speed histogram, the pressure gauge,
// and the ideal gas law as the realistic model's gas gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "EngineFixture.h"
#include "GasGauge.h"
#include "WallTally.h"
#include "Worlds.h"

using namespace BallEngine;
using namespace EngineTesting;
using namespace Measurements;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

class GasGaugeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClearWallImpulse();
    }
    void TearDown() override {
        ClearWallImpulse();
        EngineTest::TearDown();
    }
};

// A ball of weight 2 hitting each wall with a speed of 0.2 across it gives that wall
// 2 x 2 x 0.2 in either model, and the others nothing.
TEST_F(GasGaugeTest, EachBounceIsTalliedOnItsWallInBothModels) {
    struct TCase {
        std::string Name;
        TWall Wall;
        TBallValues Ball;
    };
    const TCase Cases[] = {
        {"Top", TopWall, {.Radius = 0.5, .Y = 4.4, .SpeedY = -0.2, .Weight = 2}},
        {"Bottom", BottomWall, {.Radius = 0.5, .Y = -4.4, .SpeedY = 0.2, .Weight = 2}},
        {"Left", LeftWall, {.Radius = 0.5, .X = -4.4, .SpeedX = 0.2, .Weight = 2}},
        {"Right", RightWall, {.Radius = 0.5, .X = 4.4, .SpeedX = -0.2, .Weight = 2}},
    };
    Gravity = 0;
    for (const TCollisionModel Model : {TCollisionModel::Original, TCollisionModel::Realistic}) {
        CollisionModel = Model;
        for (const TCase& Case : Cases) {
            const std::string Name =
                Case.Name + (Model == TCollisionModel::Original ? " original" : " realistic");
            ClearWallImpulse();
            Add(Case.Ball);
            AdvanceAndDrawBalls();
            for (int Wall = 0; Wall < WallTotal; ++Wall) {
                EXPECT_NEAR(WallImpulse[Wall], Wall == Case.Wall ? 0.8 : 0, 1e-15)
                    << Name << " wall " << Wall;
            }
            ClearBalls();
        }
    }
}

// Temperature is the mean kinetic energy of the balls that have a finite weight above 0;
// pegs and weightless balls are left out.
TEST_F(GasGaugeTest, TemperatureIsTheMeanKineticEnergyPerBall) {
    Add({.Radius = 0.1, .SpeedX = 0.3, .SpeedY = 0.4, .Weight = 2});
    Add({.Radius = 0.3, .SpeedX = 0.1, .Weight = 4});
    Add({.Radius = 0.2, .SpeedX = 5, .Weight = Inf});
    Add({.Radius = 0.2, .SpeedX = 5, .Weight = 0});
    const TGas Gas = MeasureGas();
    EXPECT_EQ(Gas.Balls, 2);
    EXPECT_DOUBLE_EQ(Gas.Temperature, (2 * 0.25 / 2 + 4 * 0.01 / 2) / 2);
    EXPECT_DOUBLE_EQ(Gas.MeanWeight, 3);
    EXPECT_DOUBLE_EQ(Gas.MeanRadiusSquared, (0.01 + 0.09) / 2);
    ASSERT_EQ(Gas.Speeds.size(), 2u);
    EXPECT_DOUBLE_EQ(Gas.Speeds[0], 0.1);
    EXPECT_DOUBLE_EQ(Gas.Speeds[1], 0.5);
}

// The density is a distribution (it integrates to 1) whose peak lies at sqrt(kT / m);
// the histogram's bins read on the same scale.
TEST(GasDistribution, DensityAndHistogramReadOnTheSameScale) {
    const double Weight = 2;
    const double Temperature = 0.02;
    double Integral = 0;
    double Peak = 0;
    double PeakSpeed = 0;
    const double Step = 1e-4;
    for (double Speed = Step / 2; Speed < 2; Speed += Step) {
        const double Value = SpeedDensity(Speed, Weight, Temperature);
        Integral += Value * Step;
        if (Value > Peak) {
            Peak = Value;
            PeakSpeed = Speed;
        }
    }
    EXPECT_NEAR(Integral, 1, 1e-6);
    EXPECT_NEAR(PeakSpeed, std::sqrt(Temperature / Weight), 1e-4);

    const std::vector<double> Density = SpeedHistogram({0.05, 0.15, 0.15, 0.35, 2}, 0.4, 4);
    // Four of the five speeds fall below 0.4, in bins of width 0.1.
    ASSERT_EQ(Density.size(), 4u);
    EXPECT_DOUBLE_EQ(Density[0], 1 / (5 * 0.1));
    EXPECT_DOUBLE_EQ(Density[1], 2 / (5 * 0.1));
    EXPECT_DOUBLE_EQ(Density[2], 0);
    EXPECT_DOUBLE_EQ(Density[3], 1 / (5 * 0.1));
}

// The pressure is the impulse per unit of wall length per frame between the oldest
// reading within the last five seconds (or the one just before) and the newest.
TEST_F(GasGaugeTest, PressureAveragesTheTallyOverTheLastSeconds) {
    TPressureGauge Gauge;
    Gauge.Read(0, 0);
    EXPECT_TRUE(std::isnan(Gauge.Pressure(TopWall)));
    WallImpulse[TopWall] = 30;
    WallImpulse[LeftWall] = 3;
    Gauge.Read(1, 10);
    EXPECT_DOUBLE_EQ(Gauge.Pressure(TopWall), 30 / (10.0 * 10));
    EXPECT_DOUBLE_EQ(Gauge.Pressure(LeftWall), 3 / (10.0 * 10));
    EXPECT_DOUBLE_EQ(Gauge.Pressure(BottomWall), 0);
    EXPECT_DOUBLE_EQ(Gauge.SidePressure(), 3 / (10.0 * 10) / 2);
    // Nine seconds on, the average starts at the reading of second 4, the newest that is
    // five seconds old or more.
    WallImpulse[TopWall] = 40;
    Gauge.Read(4, 40);
    WallImpulse[TopWall] = 50;
    Gauge.Read(8, 80);
    WallImpulse[TopWall] = 70;
    Gauge.Read(9, 90);
    EXPECT_DOUBLE_EQ(Gauge.Pressure(TopWall), (70 - 40) / (10.0 * 50));
    Gauge.Reset();
    EXPECT_TRUE(std::isnan(Gauge.Pressure(TopWall)));
}

// A dilute gas of the realistic model without gravity follows the ideal gas law: both
// ratios near 1, the corrected one nearer. Every wall feels the same pressure.
TEST_F(GasGaugeTest, ADiluteGasFollowsTheIdealGasLaw) {
    CollisionModel = TCollisionModel::Realistic;
    Gravity = 0;
    Worlds::AddBalls(Worlds::GasBalls(200, Worlds::GasRadius, 0.05));
    TPressureGauge Gauge;
    constexpr int Frames = 6000;
    for (int Frame = 1; Frame <= Frames; ++Frame) {
        AdvanceAndDrawBalls();
        if (Frame % 100 == 0) {
            Gauge.Read(Frame / 1000.0, Frame);  // all frames within the average
        }
    }
    const TGas Gas = MeasureGas();
    const double Pressure = Gauge.SidePressure();
    const double Ideal = IdealGasRatio(Pressure, Gas);
    const double Corrected = CorrectedGasRatio(Pressure, Gas);
    EXPECT_NEAR(Ideal, 1, 0.1);
    EXPECT_NEAR(Corrected, 1, 0.1);
    EXPECT_LT(std::fabs(Corrected - 1), std::fabs(Ideal - 1));
    for (int Wall = 0; Wall < WallTotal; ++Wall) {
        EXPECT_NEAR(Gauge.Pressure(static_cast<TWall>(Wall)), Pressure, 0.15 * Pressure) << Wall;
    }
}

// Under gravity the side walls still give the gas law, while the bottom wall carries the
// gas's weight: its pressure exceeds the top's by N·m·g / L.
TEST_F(GasGaugeTest, UnderGravityTheSideWallsGiveTheGasLawAndTheBottomCarriesTheWeight) {
    CollisionModel = TCollisionModel::Realistic;
    Worlds::AddBalls(Worlds::GasBalls(200, Worlds::GasRadius, Worlds::GasSpeed));
    TPressureGauge Gauge;
    constexpr int Frames = 6000;
    double Temperature = 0;
    for (int Frame = 1; Frame <= Frames; ++Frame) {
        AdvanceAndDrawBalls();
        Temperature += MeasureGas().Temperature / Frames;
        if (Frame % 100 == 0) {
            Gauge.Read(Frame / 1000.0, Frame);
        }
    }
    TGas Gas = MeasureGas();
    Gas.Temperature = Temperature;  // the mean over the run, as the pressure is
    EXPECT_NEAR(CorrectedGasRatio(Gauge.SidePressure(), Gas), 1, 0.1);
    const double Weight = 200 * Gravity * 0.001 / BoxSide;
    EXPECT_NEAR(Gauge.Pressure(BottomWall) - Gauge.Pressure(TopWall), Weight, 0.05 * Weight);
}

// A wall with a restitution above 1 heats the gas.
TEST_F(GasGaugeTest, AWallAboveOneHeatsTheGas) {
    CollisionModel = TCollisionModel::Realistic;
    Gravity = 0;
    Worlds::AddBalls(Worlds::GasBalls(100, Worlds::GasRadius, 0.05));
    const double Start = MeasureGas().Temperature;
    WallRestitution[BottomWall] = 1.05;
    for (int Frame = 0; Frame < 1000; ++Frame) {
        AdvanceAndDrawBalls();
    }
    EXPECT_GT(MeasureGas().Temperature, 1.1 * Start);
}

}  // namespace
