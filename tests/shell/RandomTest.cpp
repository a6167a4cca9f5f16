// The run's fixed pseudo-random sequence, and the values the "Create" panel draws from it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "Random.h"

namespace {

// Pins the generator to exact values, so that a run starting from seed 0 repeats the same balls.
// RandomSeed is shared by the draws and changed by each one, so the fixture resets it before every
// test and the order of calls decides the results. DrawAllRandomBall repeats the panel's nine
// draws in that order.
class RandomSequence : public testing::Test {
protected:
    void SetUp() override { Random::RandomSeed = 0; }
};

// The nine random values of one all-random creation, drawn in the panel's order:
// red, green, blue, radius, weight, speed x, speed y, x, y.
std::array<double, 9> DrawAllRandomBall() {
    using Random::RandomBelow;
    using Random::RandomBetween;
    // Each draw has its own statement because swapping two would change both values. After 0, 3
    // and 86, the fourth draw would be 20 below 100; below 50 it is 10, giving the radius 0.1.
    std::array<double, 9> Values{};
    Values[0] = RandomBelow(100) / 100.0;
    Values[1] = RandomBelow(100) / 100.0;
    Values[2] = RandomBelow(100) / 100.0;
    Values[3] = RandomBelow(50) / 100.0;
    Values[4] = RandomBelow(200) / 10.0;
    Values[5] = RandomBetween(1, 50) / 100.0;
    Values[6] = RandomBetween(1, 50) / 100.0;
    Values[7] = RandomBetween(-45, 45) / 10.0;
    Values[8] = RandomBetween(-45, 45) / 10.0;
    return Values;
}

TEST_F(RandomSequence, FirstDrawsBelowAHundred) {
    const std::int32_t Expected[] = {0, 3, 86, 20, 27, 67};
    for (const std::int32_t Value : Expected)
        EXPECT_EQ(Random::RandomBelow(100), Value);
}

TEST_F(RandomSequence, StateAdvancesOneStepPerDrawWhateverTheRange) {
    EXPECT_EQ(Random::RandomBelow(1), 0);
    EXPECT_EQ(Random::RandomSeed, 1u);
    // The new state is 1 * 134775813 + 1 = 134775814. Scaled by the range over 2^32 it is about
    // 67387906.97, and the fraction is cut off.
    EXPECT_EQ(Random::RandomBelow(std::numeric_limits<std::int32_t>::max()), 67387906);
    EXPECT_EQ(Random::RandomSeed, 134775814u);
    Random::RandomSeed = 0xFFFFFFFFu;
    Random::RandomBelow(7);
    // The product wraps at 32 bits, leaving 4160191484.
    EXPECT_EQ(Random::RandomSeed, 0xFFFFFFFFu * 134775813u + 1u);
}

TEST_F(RandomSequence, BetweenNeverDrawsItsUpperBound) {
    for (int Draw = 0; Draw < 2000; ++Draw) {
        // The values run from -45 to 44, so a position divided by 10 lies between -4.5 and 4.4.
        const std::int32_t Value = Random::RandomBetween(-45, 45);
        ASSERT_GE(Value, -45);
        ASSERT_LT(Value, 45);
    }
}

TEST_F(RandomSequence, FirstTwoAllRandomBalls) {
    const std::array<double, 9> First = {0, 0.03, 0.86, 0.1, 5.4, 0.33, 0.16, -3.1, -1.2};
    const std::array<double, 9> Second = {0.42, 0.08, 0.47, 0.03, 16.8, 0.03, 0.15, 3.7, -1.2};
    EXPECT_EQ(DrawAllRandomBall(), First);
    // Continues from the seed the first ball left, so it must come second.
    EXPECT_EQ(DrawAllRandomBall(), Second);
}

}  // namespace
