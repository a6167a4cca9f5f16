// The frame pass with no ball drawer set, so without drawing: the indexed pass against
// the plain pair loops, on sparse worlds of growing size, on a dense world and on piles of
// balls at the bottom of the box.
//
// Every iteration starts from the same snapshot of the world (taken after a few frames,
// so that the balls are under way, or once a pile has settled) and times a few frames;
// the figure is the time of one frame. A new pile is timed at its first frame, just
// after its balls were made, and a pile of 3,000 also after 1, 10 and 100 frames, to show
// how the cost changes as it settles. Beside it: the contacts resolved per frame, the
// time per contact, and the time against a budget of 0.25 us per contact resolved plus
// 0.1 us per ball stepped. The benchmarks are registered from one table of worlds and
// passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BallEngine.h"
#include "LiteralPass.h"
#include "Worlds.h"

namespace {

using namespace BallEngine;

constexpr int WarmUpFrames = 20;
constexpr int TimedFrames = 4;
// A pile is timed over one frame: a full box resolves up to millions of contacts in it.
constexpr int PileTimedFrames = 1;
// Beyond 3,000 balls of radius 0.1 the box is full from the first frames and a frame
// resolves tens of millions of contacts: 500 frames of settling would take hours.
constexpr int LargePileSettlingFrames = 5;

constexpr double BudgetPerContact = 0.25e-6;
constexpr double BudgetPerBall = 0.1e-6;

struct TSnapshot {
    std::vector<TBall> Balls;  // newest first
    std::int32_t Collisions = 0;
};

TSnapshot TakeSnapshot() {
    TSnapshot Snapshot;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Snapshot.Balls.push_back(*Ball);
    }
    Snapshot.Collisions = CollisionCount;
    return Snapshot;
}

// Radii from MinRadius to MaxRadius spread over the box, random speeds and weights,
// the initial parameters.
TSnapshot MakeWorld(int Count, double MinRadius, double MaxRadius) {
    Worlds::StartWith(Worlds::RandomBalls(Count, MinRadius, MaxRadius));
    for (int Frame = 0; Frame < WarmUpFrames; ++Frame) {
        AdvanceAndDrawBalls();
    }
    return TakeSnapshot();
}

// The pile settles under the indexed pass, which the tests show to give the plain
// loops' bits. A new pile is not settled: its first frame is the one after the balls
// were made, with many of them overlapping.
TSnapshot MakePile(int Count, int Settling) {
    Worlds::StartWith(Worlds::PileBalls(Count));
    for (int Frame = 0; Frame < Settling; ++Frame) {
        AdvanceAndDrawBalls();
    }
    return TakeSnapshot();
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

void RunFrames(benchmark::State& State, const TSnapshot& Snapshot, void (*Frame)(),
               int Frames = TimedFrames) {
    std::int64_t Contacts = 0;
    double Seconds = 0;
    for (auto _ : State) {
        Restore(Snapshot);
        const auto Start = std::chrono::steady_clock::now();
        for (int Index = 0; Index < Frames; ++Index) {
            Frame();
        }
        const auto Stop = std::chrono::steady_clock::now();
        State.SetIterationTime(std::chrono::duration<double>(Stop - Start).count() / Frames);
        Seconds += std::chrono::duration<double>(Stop - Start).count() / Frames;
        Contacts = static_cast<std::uint32_t>(CollisionCount) -
                   static_cast<std::uint32_t>(Snapshot.Collisions);
    }
    const double Balls = static_cast<double>(Snapshot.Balls.size());
    const double PerFrame = static_cast<double>(Contacts) / Frames;
    const double FrameSeconds = Seconds / static_cast<double>(State.iterations());
    State.counters["balls"] = Balls;
    State.counters["contacts_per_frame"] = PerFrame;
    State.counters["us_per_contact"] = PerFrame > 0 ? 1e6 * FrameSeconds / PerFrame : 0;
    State.counters["of_budget"] =
        FrameSeconds / (BudgetPerContact * PerFrame + BudgetPerBall * Balls);
    ClearBalls();
}

// Worlds are made once per size and shared by the indexed and the plain runs.
const TSnapshot& WorldOf(int Count, double Scale) {
    struct TMade {
        int Count;
        double Scale;
        TSnapshot Snapshot;
    };
    static std::vector<TMade> Made;
    for (const TMade& World : Made) {
        if (World.Count == Count && World.Scale == Scale) {
            return World.Snapshot;
        }
    }
    Made.push_back({Count, Scale, MakeWorld(Count, 0.01 * Scale, 0.05 * Scale)});
    return Made.back().Snapshot;
}

void Sparse(benchmark::State& State, void (*Frame)()) {
    RunFrames(State, WorldOf(static_cast<int>(State.range(0)), 1), Frame);
}

// The radii shrink as the count grows, so that the balls cover the same share of the
// box as 1,000 balls of radii 0.01 to 0.05 do: the cost of the index itself, at a
// constant number of contacts per ball.
void SameCover(benchmark::State& State, void (*Frame)()) {
    const int Count = static_cast<int>(State.range(0));
    RunFrames(State, WorldOf(Count, std::sqrt(1000.0 / Count)), Frame);
}

void Dense(benchmark::State& State, void (*Frame)()) {
    static const TSnapshot Snapshot = MakeWorld(300, 0.5, 0.5);
    RunFrames(State, Snapshot, Frame);
}

// Piles are made once per size and age.
void PileAfter(benchmark::State& State, void (*Frame)(), int Count, int Settling) {
    static std::vector<std::pair<std::pair<int, int>, TSnapshot>> Made;
    const std::pair Key{Count, Settling};
    auto Found = std::find_if(Made.begin(), Made.end(),
                              [Key](const auto& World) { return World.first == Key; });
    if (Found == Made.end()) {
        Made.emplace_back(Key, MakePile(Count, Settling));
        Found = Made.end() - 1;
    }
    RunFrames(State, Found->second, Frame, PileTimedFrames);
}

void Pile(benchmark::State& State, void (*Frame)()) {
    const int Count = static_cast<int>(State.range(0));
    const int Settling = Count > 3000 ? LargePileSettlingFrames : Worlds::PileSettlingFrames;
    PileAfter(State, Frame, Count, Settling);
}

// A new pile: its first frame, just after its balls were made.
void NewPile(benchmark::State& State, void (*Frame)()) {
    PileAfter(State, Frame, static_cast<int>(State.range(0)), 0);
}

// A pile of range(0) balls after range(1) frames: how the cost changes as it settles.
void PileAtAge(benchmark::State& State, void (*Frame)()) {
    PileAfter(State, Frame, static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
}

struct TPass {
    const char* Name;
    void (*Frame)();
};
constexpr TPass Indexed{"Indexed", AdvanceAndDrawBalls};
constexpr TPass Literal{"Literal", LiteralAdvanceAndDrawBalls};

// One benchmark of a world and a pass: BM_<world><pass>, once for each set of arguments
// (none: once without).
struct TRun {
    const char* World;
    void (*Measure)(benchmark::State&, void (*Frame)());
    TPass Pass;
    std::vector<std::vector<std::int64_t>> Arguments;
    benchmark::TimeUnit Unit;
};

// The plain loops only where they finish in seconds.
const TRun Runs[] = {
    {"Sparse", Sparse, Indexed, {{100}, {300}, {1000}, {3000}, {10000}}, benchmark::kMicrosecond},
    {"Sparse", Sparse, Literal, {{100}, {300}, {1000}}, benchmark::kMicrosecond},
    {"SameCover", SameCover, Indexed, {{1000}, {3000}, {10000}}, benchmark::kMicrosecond},
    {"Dense", Dense, Indexed, {}, benchmark::kMicrosecond},
    {"Dense", Dense, Literal, {}, benchmark::kMicrosecond},
    {"Pile", Pile, Indexed, {{1000}, {2000}, {3000}, {10000}}, benchmark::kMillisecond},
    {"NewPile", NewPile, Indexed, {{1000}, {2000}, {3000}}, benchmark::kMillisecond},
    {"PileAge", PileAtAge, Indexed, {{3000, 1}, {3000, 10}, {3000, 100}}, benchmark::kMillisecond},
};

void RegisterRuns() {
    for (const TRun& Run : Runs) {
        const std::string Name = std::string("BM_") + Run.World + Run.Pass.Name;
        benchmark::internal::Benchmark* Registered = benchmark::RegisterBenchmark(
            Name.c_str(), [Run](benchmark::State& State) { Run.Measure(State, Run.Pass.Frame); });
        for (const std::vector<std::int64_t>& Arguments : Run.Arguments) {
            Registered->Args(Arguments);
        }
        Registered->UseManualTime()->Unit(Run.Unit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterRuns();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
