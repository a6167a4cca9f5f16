/*
 * Turns the engine's running contact counter and the world's totals into timed samples. Every
 * frame adds its new contacts to a sum, and once the interval has passed, Record turns that sum
 * into a rate, stores it with the totals and starts the sum again.
 */
#include "MeasurementLog.h"

#include "BallEngine.h"

namespace Measurements {

std::uint32_t ContactsSince(std::int32_t Before, std::int32_t After) {
    if (static_cast<std::uint32_t>(After) < static_cast<std::uint32_t>(Before)) {
        return static_cast<std::uint32_t>(After);
    }
    return BallEngine::ContactsBetween(Before, After);
}

TMeasurementLog::TMeasurementLog(double Now, double SampleInterval)
    : Start(Now),
      SampleInterval(SampleInterval),
      LastSampleTime(Now),
      LastReading(BallEngine::CollisionCount) {}

void TMeasurementLog::FrameDone(double Now) {
    const std::int32_t Reading = BallEngine::CollisionCount;
    ContactsSinceSample += ContactsSince(LastReading, Reading);
    LastReading = Reading;
    if (Now - LastSampleTime >= SampleInterval) {
        Record(Now);
    }
}

void TMeasurementLog::Record(double Now) {
    const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
    const double Elapsed = Now - LastSampleTime;
    TSample Sample;
    Sample.Time = Now - Start;
    Sample.KineticEnergy = Totals.KineticEnergy;
    Sample.PotentialEnergy = Totals.PotentialEnergy;
    Sample.TotalEnergy = Totals.KineticEnergy + Totals.PotentialEnergy;
    Sample.MomentumX = Totals.MomentumX;
    Sample.MomentumY = Totals.MomentumY;
    // Divides by the time really passed, not the nominal interval: 30 contacts in 0.12 seconds
    // give 250 per second.
    Sample.ContactsPerSecond = Elapsed > 0 ? ContactsSinceSample / Elapsed : 0;
    Kept.push_back(Sample);
    ContactsSinceSample = 0;
    LastSampleTime = Now;
    // The sample just added is never older than itself, so the loop stops before the deque is
    // empty.
    while (Kept.front().Time < Sample.Time - KeptSeconds) {
        Kept.pop_front();
    }
}

}  // namespace Measurements
