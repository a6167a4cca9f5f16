// What a recording costs: the visualizer window at its 600 x 600 with 300 balls of 20
// polygons, the frames drawn by Mesa on the X display as fast as the frame timer lets
// them come (an interval of 1 ms), in turns of plain frames and of frames recorded into a
// video file (each frame read back and encoded), the turns alternating so that both see
// the same load of the machine. The counters give the frames a second of each and their
// ratio; recording should keep at least 0.8 of the frame rate.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "BallEngine.h"
#include "BenchWindow.h"
#include "Unit1.h"
#include "ViewRecording.h"
#include "Worlds.h"

namespace {

constexpr int WarmUpMs = 1000;
constexpr int TurnMs = 1500;
constexpr int Turns = 4;  // of each kind

using BenchWindow::RunEventLoop;

// Frames a second over one turn.
double FramesPerSecond(int Milliseconds) {
    int Ticks = 0;
    const QMetaObject::Connection Counting =
        QObject::connect(Form1->Timer1, &TTimer::OnTimer, [&Ticks] { ++Ticks; });
    const auto Start = std::chrono::steady_clock::now();
    RunEventLoop(Milliseconds);
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    QObject::disconnect(Counting);
    return Ticks / Seconds;
}

void RecordingCost(benchmark::State& State, const char* Extension) {
    QTemporaryDir Folder;
    for (auto _ : State) {
        Worlds::StartWith(Worlds::SpreadBalls(300, 20, 0.1, 0.05));
        Form1->Timer1->SetInterval(1);
        RunEventLoop(WarmUpMs);
        Pictures::TViewRecorder Recorder(Form1);
        double Plain = 0;
        double Recorded = 0;
        for (int Turn = 0; Turn < Turns; ++Turn) {
            Plain += FramesPerSecond(TurnMs);
            Recorder.Start(
                QDir(Folder.path())
                    .filePath(
                        QStringLiteral("turn-%1.%2").arg(Turn).arg(QLatin1String(Extension))));
            Recorded += FramesPerSecond(TurnMs);
            Recorder.Stop();
        }
        State.SetIterationTime(Turns / Recorded);  // the time of a recorded frame
        State.counters["fps_plain"] = Plain / Turns;
        State.counters["fps_recording"] = Recorded / Turns;
        State.counters["recording_over_plain"] = Recorded / Plain;
    }
    Form1->Timer1->SetInterval(25);
}

void BM_RecordingMp4(benchmark::State& State) {
    RecordingCost(State, "mp4");
}
void BM_RecordingWebm(benchmark::State& State) {
    RecordingCost(State, "webm");
}

BENCHMARK(BM_RecordingMp4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingWebm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchWindow::Main(argc, argv, [] {
        benchmark::AddCustomContext(
            "window", std::to_string(Form1->width()) + " x " + std::to_string(Form1->height()));
    });
}
