// 1,000 frames of 300 balls drawn with no display at 600 x 600, side by side in one run:
// drawn alone, as --batch --image draws its frames, and drawn and handed to the video
// encoder, as --batch --video does. The counter "ratio" is the video's time over the
// drawing's.
//
//     build/release/bench/offscreen/ballbox_offscreen_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "BallEngine.h"
#include "BatchRun.h"
#include "Worlds.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int Frames = 1000;
constexpr int Balls = 300;

// Seconds for the frames from the same start, each drawn into the view; with a video, each
// frame goes to it too and the file is finished.
double RunFrames(const std::optional<std::string>& VideoPath) {
    static const Worlds::TBalls Start = Worlds::SpreadBalls(Balls, 16, 0.15, 0.05);
    Worlds::StartWith(Start);
    Batch::TViewOptions Options;
    Options.Video = VideoPath;
    Options.Image = VideoPath ? std::nullopt : std::optional<std::string>("unused.png");
    const auto Began = TClock::now();
    Batch::TViewOutput View(Options);
    for (int Frame = 1; Frame <= Frames; ++Frame) {
        // Every frame drawn: the image's last frame is forced by asking for it each time.
        View.RunFrame(Frame, VideoPath ? Frames : Frame, Batch::RunFramePass);
    }
    if (VideoPath) {
        View.Finish();
    }
    return std::chrono::duration<double>(TClock::now() - Began).count();
}

void BM_BatchVideoAgainstDrawing(benchmark::State& State) {
    const std::string Path =
        (std::filesystem::temp_directory_path() / "ballbox-bench-video.mp4").string();
    double Drawing = 0;
    double Video = 0;
    for (auto _ : State) {
        Drawing += RunFrames(std::nullopt);
        Video += RunFrames(Path);
    }
    State.counters["drawing_s"] = Drawing / static_cast<double>(State.iterations());
    State.counters["video_s"] = Video / static_cast<double>(State.iterations());
    State.counters["ratio"] = Video / Drawing;
    BallEngine::ClearBalls();
}
BENCHMARK(BM_BatchVideoAgainstDrawing)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
