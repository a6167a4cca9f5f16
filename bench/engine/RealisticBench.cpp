// The realistic collision model at full size: what it conserves over 10,000 frames (a gas
// of 300 balls without gravity, whose kinetic energy must stay within a relative 1e-9;
// the same gas under gravity, whose total energy must stay within 1%), and the time of
// one frame against the original rules on the same scenes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BallEngine.h"
#include "WorldTotals.h"
#include "Worlds.h"

namespace {

using namespace BallEngine;

constexpr int ConservationFrames = 10000;
constexpr int GasBalls = 300;

double TotalEnergy() {
    const TWorldTotals Totals = MeasureWorld();
    return Totals.KineticEnergy + Totals.PotentialEnergy;
}

// The gas of the conservation runs: 300 balls of radius 0.05, elastic contacts and walls.
void MakeGas(double GasGravity, double Speed) {
    Worlds::StartWith(Worlds::GasBalls(GasBalls, Worlds::GasRadius, Speed));
    CollisionModel = TCollisionModel::Realistic;
    Gravity = GasGravity;
}

// Runs the frames and reports the largest relative drift of Measure from its start.
template <typename TMeasure>
void RunAndReportDrift(benchmark::State& State, TMeasure Measure, double Limit) {
    double Drift = 0;
    for (auto _ : State) {
        const double Start = Measure();
        Drift = 0;
        for (int Frame = 0; Frame < ConservationFrames; ++Frame) {
            AdvanceAndDrawBalls();
            Drift = std::fmax(Drift, std::fabs(Measure() - Start) / Start);
        }
    }
    State.counters["largest_relative_drift"] = Drift;
    State.counters["limit"] = Limit;
    State.counters["contacts"] = static_cast<double>(CollisionCount);
    if (!(Drift <= Limit)) {
        State.SkipWithError("the drift is beyond the limit");
    }
}

void KineticEnergyWithoutGravity(benchmark::State& State) {
    MakeGas(0, 0.05);
    RunAndReportDrift(
        State, [] { return MeasureWorld().KineticEnergy; }, 1e-9);
}
BENCHMARK(KineticEnergyWithoutGravity)->Unit(benchmark::kMillisecond)->Iterations(1);

void TotalEnergyUnderGravity(benchmark::State& State) {
    MakeGas(9.81, Worlds::GasSpeed);
    RunAndReportDrift(State, TotalEnergy, 0.01);
}
BENCHMARK(TotalEnergyUnderGravity)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of either model on the gas and on a settled pile of 3,000 balls.
void Frame(benchmark::State& State, TCollisionModel Model, bool Pile) {
    Worlds::StartWith(Pile ? Worlds::PileBalls(3000)
                           : Worlds::GasBalls(GasBalls, Worlds::GasRadius, 0.05));
    CollisionModel = Model;
    for (int Frame = 0; Frame < 200; ++Frame) {
        AdvanceAndDrawBalls();
    }
    for (auto _ : State) {
        AdvanceAndDrawBalls();
    }
}
BENCHMARK_CAPTURE(Frame, GasOriginal, TCollisionModel::Original, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, GasRealistic, TCollisionModel::Realistic, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, PileOriginal, TCollisionModel::Original, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, PileRealistic, TCollisionModel::Realistic, true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
