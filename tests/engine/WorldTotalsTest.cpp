// The totals over the list: energies and momentum by hand for small worlds, and the
// contact difference across the counter's wrap-around.
#include "WorldTotals.h"

#include <limits>

#include "EngineFixture.h"

namespace {

using namespace BallEngine;
using EngineTesting::Add;
using EngineTesting::EngineTest;

class WorldTotalsTest : public EngineTest {};

TEST_F(WorldTotalsTest, EmptyListHasZeroTotals) {
    const TWorldTotals Totals = MeasureWorld();
    EXPECT_EQ(Totals.Balls, 0);
    EXPECT_EQ(Totals.KineticEnergy, 0.0);
    EXPECT_EQ(Totals.PotentialEnergy, 0.0);
    EXPECT_EQ(Totals.MomentumX, 0.0);
    EXPECT_EQ(Totals.MomentumY, 0.0);
}

TEST_F(WorldTotalsTest, SumsEveryBallWithItsWeight) {
    Add({.Radius = 0.5, .X = 1, .Y = -4.5, .SpeedX = 0.5, .SpeedY = -0.25, .Weight = 2});
    Add({.Radius = 1, .X = -1, .Y = 1, .SpeedX = -0.5, .SpeedY = 0, .Weight = 4});
    const TWorldTotals Totals = MeasureWorld();
    EXPECT_EQ(Totals.Balls, 2);
    EXPECT_DOUBLE_EQ(Totals.KineticEnergy, 2 * (0.25 + 0.0625) / 2 + 4 * 0.25 / 2);
    EXPECT_DOUBLE_EQ(Totals.MomentumX, 2 * 0.5 + 4 * -0.5);
    EXPECT_DOUBLE_EQ(Totals.MomentumY, 2 * -0.25);
    // The first ball rests on the floor; the second's lowest point is 5 above it.
    EXPECT_DOUBLE_EQ(Totals.PotentialEnergy, 4 * 9.81 * 0.001 * 5);
}

TEST_F(WorldTotalsTest, ContactsCountAcrossTheWrapAround) {
    EXPECT_EQ(ContactsBetween(10, 15), 5u);
    EXPECT_EQ(ContactsBetween(std::numeric_limits<std::int32_t>::max(),
                              std::numeric_limits<std::int32_t>::min()),
              1u);
    EXPECT_EQ(ContactsBetween(-1, 2), 3u);
}

}  // namespace
