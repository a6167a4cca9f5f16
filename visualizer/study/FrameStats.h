// What the heads-up read-out shows: counts and timings of the frames, and the totals of
// the world.
#pragma once

#include <QElapsedTimer>

#include <cstdint>
#include <deque>

namespace Study {

class TFrameStats {
public:
    TFrameStats();

    // Around one frame pass.
    void PassStarts();
    void PassEnded();
    // Every frame drawn, whether the world advanced or not.
    void FrameDrawn();

    std::int64_t Frames() const { return FramePasses; }
    std::uint32_t ContactsInLastFrame() const { return LastContacts; }
    double LastPassMs() const { return PassMs; }
    // Frames drawn over the last second.
    double FramesPerSecond() const;

private:
    QElapsedTimer Clock;
    std::int64_t FramePasses = 0;
    std::int32_t CountBeforePass = 0;
    std::uint32_t LastContacts = 0;
    qint64 PassStart = 0;
    double PassMs = 0;
    std::deque<qint64> DrawTimes;  // of the last second, in milliseconds
};

}  // namespace Study
