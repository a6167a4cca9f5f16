// The timer with an unsigned 32-bit interval.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <vector>

#include "FrameTimer.h"

namespace {

QTimer* Underlying(TTimer& Timer) {
    return Timer.findChild<QTimer*>();
}

// Ends the underlying timer's current wait at once, as if its time had come.
void Elapse(TTimer& Timer) {
    QMetaObject::invokeMethod(Underlying(Timer), "timeout");
}

}  // namespace

TEST(FrameTimer, FiresAtItsIntervalUntilStoppedByAZeroInterval) {
    TTimer Timer(5, true);
    int Fired = 0;
    QObject::connect(&Timer, &TTimer::OnTimer, [&Fired] { ++Fired; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return Fired >= 3; }));
    Timer.SetInterval(0);
    EXPECT_EQ(Timer.Interval(), 0u);
    EXPECT_TRUE(Timer.Enabled());
    EXPECT_FALSE(Underlying(Timer)->isActive());
    Timer.SetInterval(5);
    EXPECT_TRUE(Underlying(Timer)->isActive());
}

TEST(FrameTimer, ADisabledTimerDoesNotRunWhateverItsInterval) {
    TTimer Timer(60000, false);
    EXPECT_FALSE(Underlying(Timer)->isActive());
    Timer.SetInterval(100);
    EXPECT_FALSE(Underlying(Timer)->isActive());
    Timer.SetEnabled(true);
    EXPECT_TRUE(Underlying(Timer)->isActive());
    EXPECT_EQ(Underlying(Timer)->interval(), 100);
}

TEST(FrameTimer, SettingTheValueItAlreadyHasDoesNotStartTheWaitAnew) {
    TTimer Timer(100000, true);
    QTimer* Qt = Underlying(Timer);
    const int Left = Qt->remainingTime();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Qt->remainingTime() < Left; }));
    const int Later = Qt->remainingTime();
    Timer.SetEnabled(true);
    Timer.SetInterval(100000);
    EXPECT_LE(Qt->remainingTime(), Later);
    // A real change does start it anew.
    Timer.SetInterval(100001);
    EXPECT_GT(Qt->remainingTime(), Later);
}

// Intervals beyond what QTimer takes are waited out in pieces of at most INT_MAX
// milliseconds, and fire once at the end of the last piece.
TEST(FrameTimer, KeepsEveryIntervalOfTheUnsignedRange) {
    struct Case {
        std::uint32_t Interval;
        std::vector<int> Pieces;
    };
    const Case Cases[] = {
        {2147483647u, {2147483647}},
        {2147483648u, {2147483647, 1}},
        {3000000001u, {2147483647, 852516354}},
        {4294967295u, {2147483647, 2147483647, 1}},
    };
    for (const Case& Long : Cases) {
        SCOPED_TRACE(Long.Interval);
        TTimer Timer(Long.Interval, true);
        int Fired = 0;
        QObject::connect(&Timer, &TTimer::OnTimer, [&Fired] { ++Fired; });
        EXPECT_EQ(Timer.Interval(), Long.Interval);
        for (int Round = 1; Round <= 2; ++Round) {
            for (std::size_t Piece = 0; Piece < Long.Pieces.size(); ++Piece) {
                EXPECT_TRUE(Underlying(Timer)->isActive());
                EXPECT_EQ(Underlying(Timer)->interval(), Long.Pieces[Piece]);
                EXPECT_EQ(Fired, Round - 1);
                Elapse(Timer);
            }
            EXPECT_EQ(Fired, Round);
        }
        // A new interval starts from its first piece.
        if (Long.Pieces.size() > 1) {
            Elapse(Timer);
            Timer.SetInterval(Long.Interval - 1);
            EXPECT_EQ(Underlying(Timer)->interval(), Long.Pieces[0]);
        }
    }
}
