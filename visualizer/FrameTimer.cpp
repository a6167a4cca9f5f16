/*
 * Counts an interval down in Remaining: Restart loads it, and each QTimer timeout either starts
 * the next piece or ends the interval with OnTimer.
 */
#include "FrameTimer.h"

#include <limits>

namespace {
constexpr std::uint32_t LongestQtInterval = std::numeric_limits<int>::max();
}

TTimer::TTimer(std::uint32_t Interval, bool Enabled, QObject* Parent)
    : QObject(Parent), IntervalMs(Interval), IsEnabled(Enabled) {
    // Qt's default coarse timer may stray by 5 percent.
    Timer.setTimerType(Qt::PreciseTimer);
    connect(&Timer, &QTimer::timeout, this, &TTimer::PieceElapsed);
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

void TTimer::Restart() {
    Timer.stop();
    if (!IsEnabled || IntervalMs == 0) {
        return;
    }
    Remaining = IntervalMs;
    WaitForNextPiece();
}

void TTimer::WaitForNextPiece() {
    const std::uint32_t Piece = Remaining < LongestQtInterval ? Remaining : LongestQtInterval;
    // 3,000,000,000 ms waits 2,147,483,647 first, which leaves 852,516,353.
    Remaining -= Piece;
    Timer.start(static_cast<int>(Piece));
}

void TTimer::PieceElapsed() {
    if (Remaining != 0) {
        WaitForNextPiece();
        return;
    }
    // An interval that fits in one piece repeats by itself.
    if (IntervalMs > LongestQtInterval) {
        // Without a reload the QTimer would go on repeating the last, shorter piece.
        Remaining = IntervalMs;
        WaitForNextPiece();
    }
    // Emitted last, so that the rearming above cannot override a slot's SetInterval or SetEnabled.
    emit OnTimer();
}
