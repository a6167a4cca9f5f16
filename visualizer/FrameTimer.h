// A timer whose interval is an unsigned 32-bit number of milliseconds; 0 stops it.
//
// QTimer takes at most INT_MAX milliseconds (about 24.8 days). A longer interval is
// waited out in pieces of at most that length, and OnTimer fires at the end of the
// last: every interval of the unsigned range, up to about 49.7 days, is kept to the
// millisecond. Setting the interval or the enabled state to the value it has already
// changes nothing; a real change starts the interval anew.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class TTimer : public QObject {
    Q_OBJECT
public:
    TTimer(std::uint32_t Interval, bool Enabled, QObject* Parent = nullptr);

    std::uint32_t Interval() const { return IntervalMs; }
    void SetInterval(std::uint32_t Milliseconds);
    bool Enabled() const { return IsEnabled; }
    void SetEnabled(bool Enabled);

signals:
    void OnTimer();

private:
    void Restart();
    void WaitForNextPiece();
    void PieceElapsed();

    QTimer Timer{this};  // a child, so that it can be found by type
    std::uint32_t IntervalMs;
    bool IsEnabled;
    std::uint32_t Remaining = 0;  // of the current interval, after the piece being waited
};
