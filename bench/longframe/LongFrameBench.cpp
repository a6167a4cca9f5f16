// Both windows on the X display and a pile of balls whose frames take long. A second
// thread gives the way out (Esc, or a click on "Clear") while the frame runs, as the
// window system would; the figure is the time from then to the end of the frame, or to
// the box being empty. Held clicks on "Create" are timed from the frame's end to their
// having run. The last case runs one and the same frame short and long (the notice, the
// looks at the input, the image set aside) side by side.
//
//     xvfb-run -a build/release/bench/longframe/ballbox_long_frame_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Application.h"
#include "BallEngine.h"
#include "LongFrame.h"
#include "PostedClick.h"
#include "Shell.h"
#include "Snapshot.h"
#include "StudyTools.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Balls on one point with no nudge: every pair touches in every collision pass.
void MakePile(int Count) {
    BallEngine::ClearBalls();
    for (int Index = 0; Index < Count; ++Index) {
        BallEngine::AddBall(8, 0.5, 1 + Index % 3, 1, 0.5, 0.2, 0, 0, 0.001 * (Index % 7), 0);
    }
    BallEngine::SetOffsetX(0);
    BallEngine::SetOffsetY(0);
}

void WaitForTheHeldInput() {
    while (LongFrame::InputWaiting()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Gives the way out After the frame has started, from another thread; returns when.
struct TWayOut {
    TClock::time_point Given;
    std::thread Giver;
    TWayOut(std::chrono::milliseconds After, void (*Give)()) {
        Giver = std::thread([this, After, Give] {
            std::this_thread::sleep_for(After);
            Given = TClock::now();
            Give();
        });
    }
    void Join() { Giver.join(); }
};

void GiveEscape() {
    QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
    QCoreApplication::postEvent(Form1, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, {}));
}

void GiveClear() {
    PostClick(Form2->Button5);
}

// Esc 400 ms into a frame of several seconds: from the key to the frame's end.
void BM_EscToTheFrameEnd(benchmark::State& State) {
    MakePile(1500);
    double Worst = 0;
    for (auto _ : State) {
        TWayOut Way(400ms, &GiveEscape);
        Form1->Render();
        const auto Ended = TClock::now();
        Way.Join();
        const double Took = std::chrono::duration<double>(Ended - Way.Given).count();
        State.SetIterationTime(Took);
        Worst = std::max(Worst, Took * 1000);
        WaitForTheHeldInput();
        Form1->SetPaused(false);
    }
    State.counters["worst_ms"] = Worst;
    BallEngine::ClearBalls();
}

// "Clear" 400 ms into such a frame: from the click to the box being empty.
void BM_ClearToAnEmptyBox(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        MakePile(1500);
        State.ResumeTiming();
        TWayOut Way(400ms, &GiveClear);
        Form1->Render();
        WaitForTheHeldInput();
        const auto Emptied = TClock::now();
        Way.Join();
        State.SetIterationTime(std::chrono::duration<double>(Emptied - Way.Given).count());
        if (BallEngine::BallCount() != 0) {
            State.SkipWithError("the box is not empty");
        }
    }
}

// Five clicks on "Create" held by a frame that comes to its end: from the end to the
// fifth ball.
void BM_HeldClicksAfterTheFrame(benchmark::State& State) {
    MakePile(300);
    LongFrame::Tuning.LongAfter = 0ms;
    for (auto _ : State) {
        for (int Click = 0; Click < 5; ++Click) {
            PostClick(Form2->Button2);
        }
        Form1->Render();
        const auto Ended = TClock::now();
        WaitForTheHeldInput();
        State.SetIterationTime(std::chrono::duration<double>(TClock::now() - Ended).count());
        for (int Click = 0; Click < 5; ++Click) {
            BallEngine::RemoveLastBall();
        }
    }
    LongFrame::Tuning = {};
    BallEngine::ClearBalls();
}

// One frame of a pile of 300 from the same start: run short (Arg 0) or in the long-frame
// mode from its first point (Arg 1).
void BM_SameFrameShortOrLong(benchmark::State& State) {
    MakePile(300);
    BallEngine::TWorldSnapshot Start;
    Start.Take();
    LongFrame::Tuning.LongAfter = State.range(0) != 0 ? 0ms : std::chrono::milliseconds(3600000);
    for (auto _ : State) {
        Start.Restore();
        const auto Began = TClock::now();
        Form1->Render();
        State.SetIterationTime(std::chrono::duration<double>(TClock::now() - Began).count());
        WaitForTheHeldInput();
    }
    LongFrame::Tuning = {};
    BallEngine::ClearBalls();
}

BENCHMARK(BM_EscToTheFrameEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ClearToAnEmptyBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_HeldClicksAfterTheFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_SameFrameShortOrLong)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    Shell::FixFloatingPointEnvironment();
    Shell::TApplication Application(argc, argv);
    Shell::Initialize();
    Form1 = new TForm1();
    Form2 = new TForm2();
    Form1->show();
    const auto GiveUp = TClock::now() + 20s;
    while (!Form1->HasContext() || !Form1->isVisible()) {
        if (TClock::now() > GiveUp) {
            std::fprintf(stderr, "The visualizer window got no GL context.\n");
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    Form1->Timer1->SetInterval(0);  // the frames come from the benchmark alone
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}
