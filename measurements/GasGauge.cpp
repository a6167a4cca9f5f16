/*
 * Measures the balls as a two-dimensional gas and the pressure on the walls, for comparison with
 * the ideal gas. MeasureGas takes the state from one walk through the list, which the two ratio
 * functions combine with a pressure. TPressureGauge keeps a sliding window of impulse readings and
 * needs two of them, with frames between, before it gives a number.
 */
#include "GasGauge.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "WallTally.h"

namespace Measurements {

namespace {
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
}

TGas MeasureGas() {
    TGas Gas;
    double Energy = 0;
    double Weights = 0;
    double RadiiSquared = 0;
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        const double Speed = std::hypot(Ball->SpeedX, Ball->SpeedY);
        // Written as a negation so that a NaN weight is left out too. Skipped balls count in no
        // mean.
        if (!(Ball->Weight > 0) || !std::isfinite(Ball->Weight) || !std::isfinite(Speed)) {
            continue;
        }
        ++Gas.Balls;
        Gas.Speeds.push_back(Speed);
        Energy += Ball->Weight * Speed * Speed / 2;
        Weights += Ball->Weight;
        RadiiSquared += Ball->Radius * Ball->Radius;
    }
    if (Gas.Balls > 0) {
        // Temperature is the mean kinetic energy per ball: energies 1 and 3 give 2.
        Gas.Temperature = Energy / Gas.Balls;
        Gas.MeanWeight = Weights / Gas.Balls;
        Gas.MeanRadiusSquared = RadiiSquared / Gas.Balls;
    }
    return Gas;
}

// The Maxwell distribution in two dimensions, with area 1 over all speeds. Weight 2, temperature 1
// and speed 1 give 2 * exp(-1), about 0.74. Temperature must be above 0.
double SpeedDensity(double Speed, double Weight, double Temperature) {
    const double Share = Weight / Temperature;
    return Share * Speed * std::exp(-Share * Speed * Speed / 2);
}

std::vector<double> SpeedHistogram(const std::vector<double>& Speeds, double Top, int Bins) {
    std::vector<double> Density(Bins, 0.0);
    if (Speeds.empty() || !(Top > 0)) {
        return Density;
    }
    const double Width = Top / Bins;
    for (const double Speed : Speeds) {
        const double Bin = std::floor(Speed / Width);
        // Compared as a double before the cast, since an infinite or huge value does not fit an
        // index.
        if (Bin >= 0 && Bin < Bins) {
            Density[static_cast<std::size_t>(Bin)] += 1;
        }
    }
    for (double& Value : Density) {
        // Divides by the count of all speeds, also those beyond Top. Speeds 0.5, 1.5 and 3 with
        // Top 2 and two bins give 1/3 in each, an area of 2/3.
        Value = Value / (static_cast<double>(Speeds.size()) * Width);
    }
    return Density;
}

double IdealGasRatio(double Pressure, const TGas& Gas) {
    return Pressure * BoxArea / (Gas.Balls * Gas.Temperature);
}

double CorrectedGasRatio(double Pressure, const TGas& Gas) {
    // Each ball takes away half the area pi * (2r)^2 that a pair of equal balls bars to each
    // other's centres. Ten balls of mean squared radius 0.01 exclude about 0.63.
    const double Excluded = Gas.Balls * 2 * std::numbers::pi * Gas.MeanRadiusSquared;
    return Pressure * (BoxArea - Excluded) / (Gas.Balls * Gas.Temperature);
}

void TPressureGauge::Read(double Now, std::int64_t Frames) {
    TReading Reading{Now, Frames, {}};
    for (int Wall = 0; Wall < BallEngine::WallTotal; ++Wall) {
        Reading.Impulse[Wall] = BallEngine::WallImpulse[Wall];
    }
    Readings.push_back(Reading);
    // Keep the newest reading older than the span, from which the average starts.
    while (Readings.size() > 2 && Readings[1].Time <= Now - AverageSeconds) {
        // Two readings always stay, so Pressure keeps a difference to take even when they lie
        // further apart than the span.
        Readings.pop_front();
    }
}

double TPressureGauge::Pressure(BallEngine::TWall Wall) const {
    if (Readings.size() < 2) {
        return NoValue;
    }
    const TReading& First = Readings.front();
    const TReading& Last = Readings.back();
    const std::int64_t Frames = Last.Frames - First.Frames;
    if (Frames <= 0) {
        return NoValue;
    }
    // Impulse per frame and per unit of wall length. Time only chooses the window; the rate counts
    // frames.
    return (Last.Impulse[Wall] - First.Impulse[Wall]) / (BoxSide * static_cast<double>(Frames));
}

double TPressureGauge::SidePressure() const {
    return (Pressure(BallEngine::LeftWall) + Pressure(BallEngine::RightWall)) / 2;
}

}  // namespace Measurements
