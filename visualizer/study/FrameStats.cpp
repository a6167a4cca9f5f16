/*
 * Times each frame pass, takes its contacts from the collision count before and after it, and
 * derives the frame rate from a sliding window of draw times. PassStarts has to come before its
 * PassEnded, which subtracts what the first call stored.
 */
#include "FrameStats.h"

#include "BallEngine.h"
#include "WorldTotals.h"

namespace Study {

namespace {
constexpr qint64 RateSpanMs = 1000;
}

TFrameStats::TFrameStats() {
    Clock.start();
}

void TFrameStats::PassStarts() {
    CountBeforePass = BallEngine::CollisionCount;
    PassStart = Clock.nsecsElapsed();
}

void TFrameStats::PassEnded() {
    PassMs = static_cast<double>(Clock.nsecsElapsed() - PassStart) / 1e6;
    LastContacts = BallEngine::ContactsBetween(CountBeforePass, BallEngine::CollisionCount);
    ++FramePasses;
}

void TFrameStats::FrameDrawn() {
    const qint64 Now = Clock.elapsed();
    DrawTimes.push_back(Now);
    // Needs no test for empty: the stamp just pushed is Now itself and stops the loop.
    while (DrawTimes.front() <= Now - RateSpanMs) {
        DrawTimes.pop_front();
    }
}

double TFrameStats::FramesPerSecond() const {
    const qint64 Now = Clock.elapsed();
    std::size_t First = 0;
    while (First < DrawTimes.size() && DrawTimes[First] <= Now - RateSpanMs) {
        ++First;
    }
    if (DrawTimes.size() - First < 2) {
        return 0;
    }
    const qint64 Span = DrawTimes.back() - DrawTimes[First];
    if (Span <= 0) {
        return 0;
    }
    // Stamps at 0, 20 and 40 ms bound two intervals, so 2 * 1000 / 40 gives 50.
    return static_cast<double>(DrawTimes.size() - First - 1) * 1000.0 / static_cast<double>(Span);
}

}  // namespace Study
