// What the visualizer adds to every frame so that a long frame can be abandoned: the
// copy of the world taken before the frame and the hook that the frame pass calls (here
// one that reads the clock, as the visualizer's does until the frame turns long). Each
// world is timed with and without them, from the same start at every iteration; the
// ratio of the two is the figure.
#include <benchmark/benchmark.h>

#include <chrono>

#include "BallEngine.h"
#include "FrameHook.h"
#include "Snapshot.h"
#include "Worlds.h"

namespace {

using namespace BallEngine;
using TClock = std::chrono::steady_clock;

TClock::time_point LastLook;
void ClockHook() {
    LastLook = TClock::now();
}

void MakeWorld(int Count, double MinRadius, double MaxRadius) {
    Worlds::StartWith(Worlds::RandomBalls(Count, MinRadius, MaxRadius));
    for (int Frame = 0; Frame < 20; ++Frame) {
        AdvanceAndDrawBalls();
    }
}

void RunFrames(benchmark::State& State, bool Guarded) {
    TWorldSnapshot Start;
    Start.Take();
    TWorldSnapshot BeforeFrame;
    SetFrameHook(Guarded ? &ClockHook : nullptr);
    for (auto _ : State) {
        Start.Restore();
        const auto Began = TClock::now();
        if (Guarded) {
            BeforeFrame.Take();
        }
        AdvanceAndDrawBalls();
        State.SetIterationTime(std::chrono::duration<double>(TClock::now() - Began).count());
    }
    SetFrameHook(nullptr);
    State.counters["balls"] = BallCount();
    ClearBalls();
}

// Arguments: ball count, then whether the frame runs guarded.
void BM_Sparse(benchmark::State& State) {
    const int Count = static_cast<int>(State.range(0));
    MakeWorld(Count, 0.01, 0.05);
    RunFrames(State, State.range(1) != 0);
}

void BM_Dense(benchmark::State& State) {
    MakeWorld(static_cast<int>(State.range(0)), 0.5, 0.5);
    RunFrames(State, State.range(1) != 0);
}

BENCHMARK(BM_Sparse)
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dense)->ArgsProduct({{300}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
