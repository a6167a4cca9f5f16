#include "FrameTimer.h"

#include <limits>

TTimer::TTimer(std::uint32_t Interval, bool Enabled, QObject* Parent)
    : QObject(Parent), IntervalMs(Interval), IsEnabled(Enabled) {
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TTimer::OnTimer);
    Restart();
}

void TTimer::SetInterval(std::uint32_t Milliseconds) {
    IntervalMs = Milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool Enabled) {
    IsEnabled = Enabled;
    Restart();
}

void TTimer::Restart() {
    Timer.stop();
    if (IsEnabled && IntervalMs != 0) {
        const std::uint32_t Longest = std::numeric_limits<int>::max();
        Timer.start(static_cast<int>(IntervalMs < Longest ? IntervalMs : Longest));
    }
}
