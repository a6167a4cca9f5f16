#include "FrameTimer.h"

#include <limits>

namespace {
constexpr std::uint32_t LongestQtInterval = std::numeric_limits<int>::max();
}

TTimer::TTimer(std::uint32_t Interval, bool Enabled, QObject* Parent)
    : QObject(Parent), IntervalMs(Interval), IsEnabled(Enabled) {
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TTimer::Elapsed);
    Restart();
}

void TTimer::SetInterval(std::uint32_t Milliseconds) {
    if (Milliseconds == IntervalMs) {
        return;
    }
    IntervalMs = Milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool Enabled) {
    if (Enabled == IsEnabled) {
        return;
    }
    IsEnabled = Enabled;
    Restart();
}

bool TTimer::IsSplit() const {
    return IntervalMs > LongestQtInterval;
}

void TTimer::Restart() {
    Timer.stop();
    InSecondHalf = false;
    if (!IsEnabled || IntervalMs == 0) {
        return;
    }
    // The first half of a split interval is the larger one.
    Timer.start(static_cast<int>(IsSplit() ? IntervalMs - IntervalMs / 2 : IntervalMs));
}

void TTimer::Elapsed() {
    if (IsSplit()) {
        InSecondHalf = !InSecondHalf;
        const std::uint32_t Half = IntervalMs / 2;
        Timer.setInterval(static_cast<int>(InSecondHalf ? Half : IntervalMs - Half));
        if (InSecondHalf) {
            return;
        }
    }
    emit OnTimer();
}
