// The cost of the world's history: a frame pass with and without its recording, side by
// side (run with --benchmark_enable_random_interleaving=true); one frame back, a jump of
// 1,000 frames back; the memory the keyframes of one minute of frames take (2,400 frames
// at the start's delay of 25 ms).
//
// The passes draw nothing here, so they are shorter than in the visualizer, where the
// time between keyframes also counts the drawing: keyframes fall farther apart here, and
// a step back costs here what it costs at most in the program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "Timeline.h"
#include "Worlds.h"

namespace {

using History::TTimeline;
using History::TWorldState;
using TClock = std::chrono::steady_clock;

enum TScene { Sparse1000, Sparse10000, Dense300, Pile3000, SceneCount };
const char* const SceneNames[] = {"sparse 1000", "sparse 10000", "dense 300", "pile 3000"};

const TWorldState& SceneWorld(TScene Scene) {
    static std::vector<TWorldState> Made(SceneCount);
    static std::vector<bool> Ready(SceneCount, false);
    if (!Ready[Scene]) {
        int Frames = 20;
        switch (Scene) {
            case Sparse1000:
                Worlds::StartWith(Worlds::RandomBalls(1000, 0.01, 0.05));
                break;
            case Sparse10000:
                Worlds::StartWith(Worlds::RandomBalls(10000, 0.01, 0.05));
                break;
            case Dense300:
                Worlds::StartWith(Worlds::RandomBalls(300, 0.5, 0.5));
                break;
            default:
                Worlds::StartWith(Worlds::PileBalls(3000));
                Frames = Worlds::PileSettlingFrames;
                break;
        }
        for (int Frame = 0; Frame < Frames; ++Frame) {
            BallEngine::AdvanceAndDrawBalls();
        }
        Made[Scene] = TWorldState::Capture();
        Ready[Scene] = true;
    }
    return Made[Scene];
}

// One frame pass, recorded as the visualizer records it.
void RecordedPass(TTimeline& Timeline) {
    const TClock::time_point Start = TClock::now();
    Timeline.PassStarts();
    BallEngine::AdvanceAndDrawBalls();
    Timeline.PassEnded(TClock::now() - Start);
}

void Record(TTimeline& Timeline, int Frames) {
    for (int Frame = 0; Frame < Frames; ++Frame) {
        RecordedPass(Timeline);
    }
}

// Arguments: the scene, and 1 to record the passes.
void BM_FramePass(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    const bool Recording = State.range(1) != 0;
    State.SetLabel(std::string(SceneNames[Scene]) + (Recording ? ", recorded" : ", alone"));
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    for (auto _ : State) {
        if (Recording) {
            RecordedPass(Timeline);
        } else {
            BallEngine::AdvanceAndDrawBalls();
        }
    }
    State.counters["kept_MiB"] = static_cast<double>(Timeline.Bytes()) / (1 << 20);
}

// One frame back, again and again from the end of 300 recorded frames to their start:
// every place between two keyframes is met. Beside the mean, the worst.
void BM_BackOneFrame(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    State.SetLabel(SceneNames[Scene]);
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    Record(Timeline, 300);
    double Worst = 0;
    for (auto _ : State) {
        if (Timeline.Frame() == Timeline.First()) {
            State.PauseTiming();
            Timeline.GoTo(Timeline.Last());
            State.ResumeTiming();
        }
        const TClock::time_point Start = TClock::now();
        Timeline.GoTo(Timeline.Frame() - 1);
        Worst = std::max(Worst,
                         std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
    }
    State.counters["worst_ms"] = Worst;
}

void BM_JumpBack1000Frames(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    State.SetLabel(SceneNames[Scene]);
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    Record(Timeline, 1100);
    for (auto _ : State) {
        Timeline.GoTo(Timeline.Last() - 1000);
        State.PauseTiming();
        Timeline.GoTo(Timeline.Last());
        State.ResumeTiming();
    }
}

// The keyframes of one minute of frames.
void BM_MemoryPerMinute(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    State.SetLabel(SceneNames[Scene]);
    std::size_t Bytes = 0;
    for (auto _ : State) {
        SceneWorld(Scene).Apply();
        TTimeline Timeline;
        Record(Timeline, 2400);
        Bytes = Timeline.Bytes();
    }
    State.counters["MiB_per_minute"] = static_cast<double>(Bytes) / (1 << 20);
}

// Sparse 10,000 and the settled pile of 3,000 take a fifth to half a second a frame: a
// keyframe falls at every frame there, and only their recording cost is measured.
void Scenes(benchmark::internal::Benchmark* Benchmark) {
    for (const int Scene : {Sparse1000, Dense300}) {
        Benchmark->Arg(Scene);
    }
}

void ScenesAloneAndRecorded(benchmark::internal::Benchmark* Benchmark) {
    for (int Scene = 0; Scene < SceneCount; ++Scene) {
        Benchmark->Args({Scene, 0})->Args({Scene, 1});
    }
}

}  // namespace

BENCHMARK(BM_FramePass)->Apply(ScenesAloneAndRecorded)->MinTime(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BackOneFrame)->Apply(Scenes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpBack1000Frames)->Apply(Scenes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerMinute)->Apply(Scenes)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
