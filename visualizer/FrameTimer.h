// A timer whose interval is an unsigned 32-bit number of milliseconds; 0 stops it.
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

    QTimer Timer;
    std::uint32_t IntervalMs;
    bool IsEnabled;
};
