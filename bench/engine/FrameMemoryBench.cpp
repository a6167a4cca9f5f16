// The memory one frame takes beyond the balls: a lattice of balls that never touch, no
// gravity and no speed, one frame of the frame pass with the GL table left as no-ops.
// Reports the growth of the peak resident size over the size once the balls are made,
// per ball.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>

#include "BallEngine.h"

namespace {

// The resident size now, in bytes.
double ResidentBytes() {
    long Pages = 0;
    long Resident = 0;
    if (std::FILE* File = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(File, "%ld %ld", &Pages, &Resident) != 2) {
            Resident = 0;
        }
        std::fclose(File);
    }
    return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The highest resident size so far, in bytes.
double PeakBytes() {
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return static_cast<double>(Usage.ru_maxrss) * 1024.0;
}

// Side x side balls of a tenth of their spacing in radius, spread over the box: small
// balls take the finest grid.
void MakeLattice(int Side) {
    using namespace BallEngine;
    RestoreStartState();
    SetGravity(0);
    const double Spacing = 9.8 / Side;
    for (int Row = 0; Row < Side; ++Row) {
        for (int Column = 0; Column < Side; ++Column) {
            AddBall(20, 0.1 * Spacing, 1, 0.5, 0.5, 0.5, -4.9 + Spacing * (Column + 0.5),
                    -4.9 + Spacing * (Row + 0.5), 0, 0);
        }
    }
}

// The peak is the process's, so the program runs this one frame alone.
void BM_FrameMemory(benchmark::State& State) {
    const int Side = static_cast<int>(State.range(0));
    for (auto _ : State) {
        MakeLattice(Side);
        const double Before = ResidentBytes();
        BallEngine::AdvanceAndDrawBalls();
        const double Growth = std::max(0.0, PeakBytes() - Before);
        State.counters["balls"] = static_cast<double>(BallEngine::BallTotal);
        State.counters["bytes_per_ball"] = Growth / BallEngine::BallTotal;
        State.counters["contacts"] = BallEngine::CollisionCount;
    }
    BallEngine::ClearBalls();
}

BENCHMARK(BM_FrameMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
