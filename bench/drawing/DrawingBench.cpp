// The visualizer window at its 600 x 600 under the X display, its frame timer at 25 ms,
// with 300, 1,000 and 3,000 balls of 20 polygons and radius 0.1 spread over the box:
// the frames it draws a second, and the GUI thread's processor time per frame, with the
// window's own drawing and with --drawing fast. Nothing inside the frame is timed, so the
// figure is what a user sees. At 3,000 balls every frame runs past the 200 ms after which
// it is a long frame; the same window with no frame ever long shows what the long-frame
// mode (the notice, the looks at the input, the image set aside and the sketch of the
// world drawn under the notice) adds to such a frame. BALLBOX_FRAME_INTERVAL_MS sets
// another interval for the frame timer: 1 shows what the frames cost past the 40 frames
// a second that the timer's 25 ms allow.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "BallEngine.h"
#include "BenchWindow.h"
#include "LongFrame.h"
#include "Unit1.h"
#include "Worlds.h"

namespace {

constexpr int WarmUpMs = 1000;
constexpr int MeasuredMs = 6000;

double ThreadSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + 1e-9 * static_cast<double>(Now.tv_nsec);
}

std::uint32_t FrameInterval() {
    const char* Text = std::getenv("BALLBOX_FRAME_INTERVAL_MS");
    const long Interval = Text != nullptr ? std::strtol(Text, nullptr, 10) : 0;
    return Interval > 0 ? static_cast<std::uint32_t>(Interval) : 25;
}

void Frames(benchmark::State& State, int Balls) {
    Form1->Timer1->SetInterval(FrameInterval());
    for (auto _ : State) {
        Worlds::StartWith(Worlds::SpreadBalls(Balls, 20, 0.1, 0.05));
        int Ticks = 0;
        const QMetaObject::Connection Counting =
            QObject::connect(Form1->Timer1, &TTimer::OnTimer, [&Ticks] { ++Ticks; });
        BenchWindow::RunEventLoop(WarmUpMs);
        Ticks = 0;
        const double CpuStart = ThreadSeconds();
        const auto Start = std::chrono::steady_clock::now();
        BenchWindow::RunEventLoop(MeasuredMs);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        const double CpuSeconds = ThreadSeconds() - CpuStart;
        QObject::disconnect(Counting);
        State.SetIterationTime(Seconds / Ticks);
        State.counters["fps"] = Ticks / Seconds;
        State.counters["gui_cpu_ms"] = 1000 * CpuSeconds / Ticks;
    }
}

void BM_Window(benchmark::State& State) {
    Form1->SetFastDrawing(false);
    Frames(State, static_cast<int>(State.range(0)));
}

BENCHMARK(BM_Window)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// The same with --drawing fast: the balls drawn by worker contexts (the second argument:
// how many; 0, the program's own count) and composed by depth.
void BM_WindowFast(benchmark::State& State) {
    if (!Form1->SetFastDrawing(true, static_cast<int>(State.range(1)))) {
        State.SkipWithError("no worker contexts");
        return;
    }
    State.counters["workers"] = Form1->FastDrawingWorkers();
    Frames(State, static_cast<int>(State.range(0)));
    Form1->SetFastDrawing(false);
}

BENCHMARK(BM_WindowFast)
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({1000, 2})
    ->Args({1000, 4})
    ->Args({1000, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_WindowNoLongFrame(benchmark::State& State) {
    const LongFrame::TTuning Default = LongFrame::Tuning;
    LongFrame::Tuning.LongAfter = std::chrono::hours(1);
    Frames(State, static_cast<int>(State.range(0)));
    LongFrame::Tuning = Default;
}

BENCHMARK(BM_WindowNoLongFrame)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchWindow::Main(argc, argv);
}
