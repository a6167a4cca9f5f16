// The sampled series: contacts across the counter's resets and wrap-around, samples at
// the sample interval with the totals of the list, and the last minute kept.
#include "MeasurementLog.h"

#include <cstring>
#include <limits>

#include "EngineFixture.h"

namespace {

using namespace BallEngine;
using EngineTesting::Add;
using EngineTesting::EngineTest;
using Measurements::ContactsSince;
using Measurements::TMeasurementLog;

// Checks how the engine's running contact counter and ball list become a timed series.
// ContactsSince is tested alone on pairs of counter readings; the log tests then build a
// TMeasurementLog with a start time and an interval, change the counter, and call FrameDone with
// made-up clock times, so no test waits. The log takes its first counter reading when it is
// constructed, so the order of setting the counter and making the log matters.
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

// One pair of counter readings and the contacts expected between them; the readings are signed,
// the result unsigned.
struct TReadings {
    const char* Name;
    std::int32_t Before;
    std::int32_t After;
    std::uint32_t Contacts;
};

class ContactsSinceTest : public testing::TestWithParam<TReadings> {};

TEST_P(ContactsSinceTest, CountsTheContactsBetweenTwoReadings) {
    EXPECT_EQ(ContactsSince(GetParam().Before, GetParam().After), GetParam().Contacts);
}

// Past the largest signed value, Max32 - 1 to Min32 + 2 is four steps through the wrap. A fall to
// 4 from 900, or a move from -8 to 3, counts as a restart from 0, so the latter gives 3 and not
// 11. The names become parts of test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Readings, ContactsSinceTest,
    testing::Values(TReadings{"Unchanged", 7, 7, 0}, TReadings{"Counted", 10, 25, 15},
                    TReadings{"PastTheLargestSigned", Max32 - 1, Min32 + 2, 4},
                    TReadings{"AmongNegatives", -30, -3, 27},
                    // the one-minute count set the counter back to 0, then 4 were counted
                    TReadings{"AfterAReset", 900, 4, 4}, TReadings{"ResetFromNegative", -8, 3, 3}),
    [](const testing::TestParamInfo<TReadings>& Info) { return Info.param.Name; });

class MeasurementLogTest : public EngineTest {};

TEST_F(MeasurementLogTest, SamplesTheTotalsOncePerInterval) {
    Add({.Radius = 0.5, .X = 1, .Y = 0.5, .SpeedX = 0.5, .SpeedY = -0.25, .Weight = 2});
    Add({.Radius = 0.25, .X = -1, .Y = -2, .SpeedX = -0.125, .SpeedY = 1, .Weight = 3});
    TMeasurementLog Log(100.0, 0.1);
    CollisionCount += 3;
    // Only 0.05 s of the 0.1 s interval has passed, so no sample is due, but the 3 contacts must
    // carry over to the next one.
    Log.FrameDone(100.05);
    EXPECT_TRUE(Log.Samples().empty());
    CollisionCount += 2;
    Log.FrameDone(100.125);
    ASSERT_EQ(Log.Samples().size(), 1u);

    const Measurements::TSample& Sample = Log.Samples().back();
    const TWorldTotals Totals = MeasureWorld();
    // Sample times count from the log's start: 100.125 - 100.
    EXPECT_DOUBLE_EQ(Sample.Time, 0.125);
    EXPECT_EQ(Sample.KineticEnergy, Totals.KineticEnergy);
    EXPECT_EQ(Sample.PotentialEnergy, Totals.PotentialEnergy);
    EXPECT_EQ(Sample.TotalEnergy, Totals.KineticEnergy + Totals.PotentialEnergy);
    EXPECT_EQ(Sample.MomentumX, 2 * 0.5 + 3 * -0.125);
    EXPECT_EQ(Sample.MomentumY, 2 * -0.25 + 3 * 1.0);
    // The rate divides by the time that really passed, not by the interval: 3 + 2 contacts in
    // 0.125 s make 40 a second.
    EXPECT_DOUBLE_EQ(Sample.ContactsPerSecond, 5 / 0.125);

    // The next sample counts only the contacts after the first.
    CollisionCount += 10;
    Log.FrameDone(100.375);
    ASSERT_EQ(Log.Samples().size(), 2u);
    EXPECT_DOUBLE_EQ(Log.Samples().back().ContactsPerSecond, 10 / 0.25);
}

TEST_F(MeasurementLogTest, ContactsBeforeTheStartAreNotCounted) {
    CollisionCount = 1000;
    // The log is made with the counter at 1000, so just the 5 later contacts count: 5 / 0.5 s =
    // 10.
    TMeasurementLog Log(0.0, 0.5);
    CollisionCount += 5;
    Log.FrameDone(0.5);
    ASSERT_EQ(Log.Samples().size(), 1u);
    EXPECT_DOUBLE_EQ(Log.Samples().back().ContactsPerSecond, 10);
}

// Image3Click and the end of the one-minute count set the counter to 0 between frames.
TEST_F(MeasurementLogTest, AResetOfTheCounterIsNoBurstOfContacts) {
    CollisionCount = 5000;
    TMeasurementLog Log(0.0, 1.0);
    CollisionCount = 5020;
    // No sample is due yet, but this frame's reading saves the 20 contacts before the counter
    // drops to 0. With the 30 after it, the sample at 1.0 holds 50; a log reading only at samples
    // would see 5000 and 30 and lose the 20.
    Log.FrameDone(0.5);
    CollisionCount = 0;
    CollisionCount += 30;
    Log.FrameDone(1.0);
    ASSERT_EQ(Log.Samples().size(), 1u);
    EXPECT_DOUBLE_EQ(Log.Samples().back().ContactsPerSecond, 50);
}

TEST_F(MeasurementLogTest, KeepsTheLastMinute) {
    TMeasurementLog Log(0.0, 0.1);
    for (int Second = 1; Second <= 150; ++Second) {
        Log.FrameDone(Second);
    }
    ASSERT_FALSE(Log.Samples().empty());
    // A sample exactly 60 s older than the newest is kept, so seconds 90 to 150 remain, 61 samples
    // with both ends. Each late frame gives one sample, however many intervals it spans.
    EXPECT_EQ(Log.Samples().front().Time, 90);
    EXPECT_EQ(Log.Samples().back().Time, 150);
    EXPECT_EQ(Log.Samples().size(), 61u);
}

TEST_F(MeasurementLogTest, ReadsTheWorldWithoutChangingIt) {
    Add({.Radius = 0.3, .X = 1, .Y = 2, .SpeedX = 0.1, .SpeedY = 0.2, .Weight = 2});
    TBall Before = *BallHead;
    // With an interval of 0 every frame gives a sample, so the world is read five times.
    TMeasurementLog Log(0.0, 0.0);
    for (int Frame = 1; Frame <= 5; ++Frame) {
        Log.FrameDone(Frame);
    }
    EXPECT_EQ(Log.Samples().size(), 5u);
    // Compares the whole ball byte by byte, its link to the next ball included.
    EXPECT_EQ(std::memcmp(&Before, BallHead, sizeof(TBall)), 0);
    EXPECT_EQ(CollisionCount, 0);
}

}  // namespace
