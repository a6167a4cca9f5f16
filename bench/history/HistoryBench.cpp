// The cost of the world's history: a frame pass with and without its recording, side by
// side (run with --benchmark_enable_random_interleaving=true), and the recording's own
// time against the pass's in the same frames; one frame back, a jump of 1,000 frames
// back; the memory the keyframes take per frame recorded, from which a minute at any
// delay follows.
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

// One frame pass, recorded as the visualizer records it. Adds the time the recording
// itself took (before and after the pass) to Recording and the pass's to Pass.
void RecordedPass(TTimeline& Timeline, double& Recording, double& Pass) {
    const TClock::time_point Start = TClock::now();
    Timeline.PassStarts();
    const TClock::time_point Started = TClock::now();
    BallEngine::AdvanceAndDrawBalls();
    const TClock::time_point Ended = TClock::now();
    Timeline.PassEnded(Ended - Start);
    const std::chrono::duration<double> Before = Started - Start;
    const std::chrono::duration<double> After = TClock::now() - Ended;
    Recording += (Before + After).count();
    Pass += std::chrono::duration<double>(Ended - Started).count();
}

void Record(TTimeline& Timeline, int Frames) {
    double Recording = 0;
    double Pass = 0;
    for (int Frame = 0; Frame < Frames; ++Frame) {
        RecordedPass(Timeline, Recording, Pass);
    }
}

// Frames recorded before going back: enough to meet every place between two keyframes
// where passes are short; where a pass takes longer than the spacing of keyframes every
// frame is one, and a few frames show the same.
int FramesToGoBack(TScene Scene, int Short) {
    return Scene == Sparse10000 || Scene == Pile3000 ? 12 : Short;
}

// Arguments: the scene, and 1 to record the passes. Recorded, recording_share is the
// time of the recording's own work over the time of the passes, in the same frames.
void BM_FramePass(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    const bool Recording = State.range(1) != 0;
    State.SetLabel(std::string(SceneNames[Scene]) + (Recording ? ", recorded" : ", alone"));
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    double RecordingTime = 0;
    double PassTime = 0;
    for (auto _ : State) {
        if (Recording) {
            RecordedPass(Timeline, RecordingTime, PassTime);
        } else {
            BallEngine::AdvanceAndDrawBalls();
        }
    }
    State.counters["kept_MiB"] = static_cast<double>(Timeline.Bytes()) / (1 << 20);
    if (Recording) {
        State.counters["recording_us"] =
            benchmark::Counter(RecordingTime * 1e6 / static_cast<double>(State.iterations()));
        State.counters["recording_share"] = RecordingTime / PassTime;
        State.counters["pass_ms"] =
            benchmark::Counter(PassTime * 1e3 / static_cast<double>(State.iterations()));
    }
}

// One frame back, again and again from the end of the recorded frames to their start:
// every place between two keyframes is met. The time is the mean of one step back; beside
// it, the worst.
void BM_BackOneFrame(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    State.SetLabel(SceneNames[Scene]);
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    Record(Timeline, FramesToGoBack(Scene, 600));
    double Worst = 0;
    for (auto _ : State) {
        Timeline.GoTo(Timeline.Last());
        double Total = 0;
        std::int64_t Steps = 0;
        while (Timeline.Frame() > Timeline.First()) {
            const TClock::time_point Start = TClock::now();
            Timeline.GoTo(Timeline.Frame() - 1);
            const double Took = std::chrono::duration<double>(TClock::now() - Start).count();
            Total += Took;
            Worst = std::max(Worst, Took * 1e3);
            ++Steps;
        }
        State.SetIterationTime(Total / static_cast<double>(Steps));
    }
    State.counters["worst_ms"] = Worst;
}

// A jump of 1,000 frames back from the end of 1,100; where every frame is a keyframe, a
// jump back over all frames recorded (the same work: one keyframe put back).
void BM_JumpBack1000Frames(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    SceneWorld(Scene).Apply();
    TTimeline Timeline;
    const int Frames = FramesToGoBack(Scene, 1100);
    Record(Timeline, Frames);
    const std::int64_t Back = std::min<std::int64_t>(1000, Timeline.Last() - Timeline.First());
    State.SetLabel(std::string(SceneNames[Scene]) + ", " + std::to_string(Back) + " frames");
    for (auto _ : State) {
        Timeline.GoTo(Timeline.Last() - Back);
        State.PauseTiming();
        Timeline.GoTo(Timeline.Last());
        State.ResumeTiming();
    }
}

// The keyframes per frame recorded, over Frames frames: MiB per minute at 50 frames a
// second (the delay of 20 ms) and at the start's 40 (25 ms). Keyframes fall at a steady
// spacing, so a shorter run gives the same rate.
void BM_MemoryPerMinute(benchmark::State& State) {
    const auto Scene = static_cast<TScene>(State.range(0));
    State.SetLabel(SceneNames[Scene]);
    const int Frames = FramesToGoBack(Scene, 3000);
    std::size_t Bytes = 0;
    for (auto _ : State) {
        SceneWorld(Scene).Apply();
        TTimeline Timeline;
        Record(Timeline, Frames);
        Bytes = Timeline.Bytes();
    }
    const double PerFrame = static_cast<double>(Bytes) / Frames / (1 << 20);
    State.counters["MiB_per_minute_at_50_fps"] = PerFrame * 3000;
    State.counters["MiB_per_minute_at_40_fps"] = PerFrame * 2400;
}

void Scenes(benchmark::internal::Benchmark* Benchmark) {
    for (int Scene = 0; Scene < SceneCount; ++Scene) {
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
BENCHMARK(BM_BackOneFrame)
    ->Apply(Scenes)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpBack1000Frames)->Apply(Scenes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPerMinute)->Apply(Scenes)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
