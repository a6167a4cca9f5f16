// The gas lab's measurements, from the balls and the walls' tally of impulses: the
// temperature (in two dimensions the mean kinetic energy per ball is kT, with k = 1 in
// the program's units), the speeds against the Maxwell-Boltzmann distribution of that
// temperature, the pressure on each wall averaged over the last few seconds, and the
// ratio P·A / (N·k·T), plain and corrected for the balls' own area. Reads the engine,
// never writes it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "BallEngine.h"

namespace Measurements {

// The box's side and area, in world units.
constexpr double BoxSide = 10;
constexpr double BoxArea = BoxSide * BoxSide;

struct TGas {
    std::int32_t Balls = 0;  // those of a finite weight above 0 and a finite speed
    double Temperature = 0;  // mean kinetic energy per ball
    double MeanWeight = 0;
    double MeanRadiusSquared = 0;
    std::vector<double> Speeds;  // world units per step, one per ball counted
};

TGas MeasureGas();

// The two-dimensional Maxwell-Boltzmann density of speeds for balls of Weight at
// Temperature: (m v / kT) exp(-m v^2 / 2kT).
double SpeedDensity(double Speed, double Weight, double Temperature);

// The share of Speeds in each of Bins bins from 0 to Top, divided by the bin's width, so
// that it reads as a density beside SpeedDensity. Speeds beyond Top are left out.
std::vector<double> SpeedHistogram(const std::vector<double>& Speeds, double Top, int Bins);

// P·A / (N·k·T), and the same with the area the balls leave free, A - N·2π<r²>: the
// excluded area of hard discs, half of a disc of twice the radius per ball.
double IdealGasRatio(double Pressure, const TGas& Gas);
double CorrectedGasRatio(double Pressure, const TGas& Gas);

// The pressure on each wall: the momentum it took per unit of its length per step,
// averaged over the last AverageSeconds of readings.
class TPressureGauge {
public:
    static constexpr double AverageSeconds = 5;

    // A reading of the tally after Frames frames, at Now seconds on a steady clock.
    void Read(double Now, std::int64_t Frames);
    // No pressure yet (NaN) until two readings at least one frame apart.
    double Pressure(BallEngine::TWall Wall) const;
    // The mean of the left and the right wall: gravity presses the gas onto the bottom
    // wall and away from the top one, never across, so the side walls' pressure is the
    // one of the gas law.
    double SidePressure() const;
    // Forgets the readings: after the tally was cleared or the scene replaced.
    void Reset() { Readings.clear(); }

private:
    struct TReading {
        double Time;
        std::int64_t Frames;
        double Impulse[BallEngine::WallTotal];
    };
    std::deque<TReading> Readings;
};

}  // namespace Measurements
