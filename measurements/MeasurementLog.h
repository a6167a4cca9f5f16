// The time series of the Measurements window: one sample of the world's totals every
// so often, kept for the last 60 seconds.
#pragma once

#include <cstdint>
#include <deque>

#include "WorldTotals.h"

namespace Measurements {

struct TSample {
    double Time = 0;  // seconds since sampling started
    double KineticEnergy = 0;
    double PotentialEnergy = 0;
    double TotalEnergy = 0;
    double MomentumX = 0;
    double MomentumY = 0;
    double ContactsPerSecond = 0;
};

// Contacts between two readings of the engine's counter. The one-minute count of the
// visualizer sets the counter back to 0: a reading below the one before (as unsigned
// numbers) is then the count since that reset. The counter's own wrap from -1 to 0, after
// 2^32 contacts, reads the same way and misses the contacts of that frame before it.
std::uint32_t ContactsSince(std::int32_t Before, std::int32_t After);

// Samples the world after frame passes. Reads the engine, never writes it: only the
// contact counter at every frame, the O(N) totals once per sample interval.
class TMeasurementLog {
public:
    static constexpr double KeptSeconds = 60;

    // Starts at Now (seconds on any steady clock) with the counter's present reading.
    TMeasurementLog(double Now, double SampleInterval);

    // After one frame pass: counts its contacts, and records a sample when the sample
    // interval has passed since the last one.
    void FrameDone(double Now);

    const std::deque<TSample>& Samples() const { return Kept; }

private:
    void Record(double Now);

    double Start;
    double SampleInterval;
    double LastSampleTime;
    std::int32_t LastReading;
    double ContactsSinceSample = 0;
    std::deque<TSample> Kept;
};

}  // namespace Measurements
