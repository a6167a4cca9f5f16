// The frame pass without drawing (the GL table left as no-ops): the indexed pass against
// the plain pair loops, on sparse scenes of growing size and on a dense scene.
//
// Every iteration starts from the same snapshot of the scene (taken after a few frames,
// so that the balls are under way) and times a few frames; the figure is the time of one
// frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "BallEngine.h"
#include "BenchScenes.h"
#include "LiteralPass.h"

namespace {

using BenchScenes::Unit;

using namespace BallEngine;

constexpr int WarmUpFrames = 20;
constexpr int TimedFrames = 4;

struct TSnapshot {
    std::vector<TBall> Balls;  // newest first
    std::int32_t Collisions = 0;
};

// Radii from MinRadius to MaxRadius spread over the box, random speeds and weights,
// the initial parameters.
TSnapshot MakeScene(int Count, double MinRadius, double MaxRadius) {
    BenchScenes::StartAfresh();
    std::mt19937_64 Engine(12345 + Count);
    for (int Index = 0; Index < Count; ++Index) {
        const double Radius = MinRadius + (MaxRadius - MinRadius) * Unit(Engine);
        const double Room = 5 - Radius;
        AddBall(20, Radius, 0.5 + 1.5 * Unit(Engine), Unit(Engine), Unit(Engine), Unit(Engine),
                Room * (2 * Unit(Engine) - 1), Room * (2 * Unit(Engine) - 1),
                0.05 * (2 * Unit(Engine) - 1), 0.05 * (2 * Unit(Engine) - 1));
    }
    for (int Frame = 0; Frame < WarmUpFrames; ++Frame) {
        AdvanceAndDrawBalls();
    }
    TSnapshot Snapshot;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Snapshot.Balls.push_back(*Ball);
    }
    Snapshot.Collisions = CollisionCount;
    return Snapshot;
}

void Restore(const TSnapshot& Snapshot) {
    ClearBalls();
    for (auto Ball = Snapshot.Balls.rbegin(); Ball != Snapshot.Balls.rend(); ++Ball) {
        AddBall(Ball->Polygons, Ball->Radius, Ball->Weight, Ball->ColorR, Ball->ColorG,
                Ball->ColorB, Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY);
        BallHead->TimeStep = Ball->TimeStep;
    }
    CollisionCount = Snapshot.Collisions;
}

void RunFrames(benchmark::State& State, const TSnapshot& Snapshot, void (*Frame)()) {
    std::int64_t Contacts = 0;
    for (auto _ : State) {
        Restore(Snapshot);
        const auto Start = std::chrono::steady_clock::now();
        for (int Index = 0; Index < TimedFrames; ++Index) {
            Frame();
        }
        const auto Stop = std::chrono::steady_clock::now();
        State.SetIterationTime(std::chrono::duration<double>(Stop - Start).count() / TimedFrames);
        Contacts = CollisionCount - Snapshot.Collisions;
    }
    State.counters["balls"] = static_cast<double>(Snapshot.Balls.size());
    State.counters["contacts_per_frame"] = static_cast<double>(Contacts) / TimedFrames;
    ClearBalls();
}

// Scenes are made once per size and shared by the indexed and the plain runs.
const TSnapshot& SceneOf(int Count, double Scale) {
    struct TMade {
        int Count;
        double Scale;
        TSnapshot Snapshot;
    };
    static std::vector<TMade> Made;
    for (const TMade& Scene : Made) {
        if (Scene.Count == Count && Scene.Scale == Scale) {
            return Scene.Snapshot;
        }
    }
    Made.push_back({Count, Scale, MakeScene(Count, 0.01 * Scale, 0.05 * Scale)});
    return Made.back().Snapshot;
}

void Sparse(benchmark::State& State, void (*Frame)()) {
    RunFrames(State, SceneOf(static_cast<int>(State.range(0)), 1), Frame);
}

// The radii shrink as the count grows, so that the balls cover the same share of the
// box as 1,000 balls of radii 0.01 to 0.05 do: the cost of the index itself, at a
// constant number of contacts per ball.
void SameCover(benchmark::State& State, void (*Frame)()) {
    const int Count = static_cast<int>(State.range(0));
    RunFrames(State, SceneOf(Count, std::sqrt(1000.0 / Count)), Frame);
}

void Dense(benchmark::State& State, void (*Frame)()) {
    static const TSnapshot Snapshot = MakeScene(300, 0.5, 0.5);
    RunFrames(State, Snapshot, Frame);
}

void BM_SparseIndexed(benchmark::State& State) {
    Sparse(State, AdvanceAndDrawBalls);
}
void BM_SparseLiteral(benchmark::State& State) {
    Sparse(State, LiteralAdvanceAndDrawBalls);
}
void BM_SameCoverIndexed(benchmark::State& State) {
    SameCover(State, AdvanceAndDrawBalls);
}
void BM_DenseIndexed(benchmark::State& State) {
    Dense(State, AdvanceAndDrawBalls);
}
void BM_DenseLiteral(benchmark::State& State) {
    Dense(State, LiteralAdvanceAndDrawBalls);
}

BENCHMARK(BM_SparseIndexed)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparseLiteral)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameCoverIndexed)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseIndexed)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseLiteral)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
