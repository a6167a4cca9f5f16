// The visualizer window at its 600 x 600 under the X display, its frame timer at 25 ms,
// with 300, 1,000 and 3,000 balls of 20 polygons and radius 0.1 spread over the box:
// the frames it draws a second, and the GUI thread's processor time per frame. Nothing
// inside the frame is timed, so the figure is what a user sees. At 3,000 balls every frame
// runs past the 200 ms after which it is a long frame; the same window with no frame ever
// long shows what the long-frame mode (the notice, the looks at the input, the image set
// aside and the sketch of the world drawn under the notice) adds to such a frame.
#include <benchmark/benchmark.h>

#include <chrono>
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

void Frames(benchmark::State& State, int Balls) {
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
    Frames(State, static_cast<int>(State.range(0)));
}

BENCHMARK(BM_Window)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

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
