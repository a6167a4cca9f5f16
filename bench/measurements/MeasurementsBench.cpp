// The cost of the Measurements window for the frames: 10,000 balls, the visualizer's
// frame (Render, the frame pass through the GL table's stubs, so that the physics alone
// is the measure) with the Measurements window closed and open. Open, the window
// samples every 0.1 s of a clock that runs 25 ms per frame (every fourth frame, as at
// the default delay), or after every frame, and it refreshes its charts and table and
// paints them every tenth frame (every 250 ms at 25 ms a frame). The same 300 frames
// of the same scene in each case; the ratios to the closed window are printed at the
// end.
//
//   xvfb-run -a build/release/bench/measurements/ballbox_measurements_bench
//       --benchmark_enable_random_interleaving=true   (one command line)
//
// Interleaving the repetitions of the cases spreads the load of a shared machine over
// all of them alike.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "Application.h"
#include "BallEngine.h"
#include "BallTableModel.h"
#include "MeasurementsWindow.h"
#include "Shell.h"
#include "Unit1.h"
#include "Worlds.h"

namespace {

constexpr int SceneBalls = 10000;
constexpr int RefreshEveryFrames = 10;

// A gas of small balls that neither settles nor thins out: no gravity, elastic.
void MakeScene() {
    BallEngine::RestoreStartState();
    BallEngine::Gravity = 0;
    Worlds::AddBalls(Worlds::SpreadBalls(SceneBalls, 8, 0.02, 0.02));
}

enum class TWindowState { Closed, Open, OpenSortedByX, SamplingEveryFrame };

// The frames of the benchmark follow each other at once; the window's clock is made to
// advance by the frame timer's 25 ms per frame, so that it samples as often as in use.
constexpr double FramePeriod = 0.025;
int FramesDrawn = 0;

void Frames(benchmark::State& State, TWindowState Window) {
    MakeScene();
    std::unique_ptr<Measurements::TMeasurementsWindow> Measurements;
    if (Window != TWindowState::Closed) {
        const double Interval = Window == TWindowState::SamplingEveryFrame
                                    ? 0.0
                                    : Measurements::TMeasurementsWindow::DefaultSampleInterval;
        Measurements = std::make_unique<Measurements::TMeasurementsWindow>(
            Form1, Interval, [] { return FramesDrawn * FramePeriod; });
        Measurements->show();
        if (Window == TWindowState::OpenSortedByX) {
            Measurements->findChild<QTableView*>()->sortByColumn(
                Measurements::TBallTableModel::XColumn, Qt::AscendingOrder);
        }
        Measurements->Refresh();
        QApplication::processEvents();
    }
    int Frame = 0;
    double FrameSeconds = 0;
    double RefreshSeconds = 0;
    double PaintSeconds = 0;
    for (auto _ : State) {
        const auto FrameStart = std::chrono::steady_clock::now();
        Form1->Render();
        const auto Start = std::chrono::steady_clock::now();
        FrameSeconds += std::chrono::duration<double>(Start - FrameStart).count();
        ++FramesDrawn;
        if (Measurements && ++Frame % RefreshEveryFrames == 0) {
            Measurements->Refresh();
        }
        const auto Refreshed = std::chrono::steady_clock::now();
        QApplication::processEvents();  // paints what the refresh changed
        RefreshSeconds += std::chrono::duration<double>(Refreshed - Start).count();
        PaintSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Refreshed).count();
    }
    State.counters["contacts"] = static_cast<double>(BallEngine::CollisionCount);
    // Per frame, in milliseconds: the frame itself (with the sampling), the window's
    // refreshes and the event loop's painting.
    State.counters["frame_ms"] = 1e3 * FrameSeconds / static_cast<double>(State.iterations());
    State.counters["refresh_ms"] = 1e3 * RefreshSeconds / static_cast<double>(State.iterations());
    State.counters["paint_ms"] = 1e3 * PaintSeconds / static_cast<double>(State.iterations());
}

// Keeps the medians of each case and prints the ratios to the closed window after the
// table: of the frame alone (the sampling runs inside it) and of all the work per frame
// (the frame, the refreshes and the painting).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Result : Runs) {
            if (Result.aggregate_name == "median") {
                const std::string& Case = Result.run_name.function_name;
                Whole[Case] = Result.GetAdjustedRealTime();
                Frame[Case] = Result.counters.at("frame_ms");
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (Whole.count("Closed") == 0) {
            return;
        }
        for (const char* Case : {"Open", "OpenSortedByX", "SamplingEveryFrame"}) {
            if (Whole.count(Case) != 0) {
                std::printf("%s / Closed: the frame %.3f, all work per frame %.3f\n", Case,
                            Frame[Case] / Frame["Closed"], Whole[Case] / Whole["Closed"]);
            }
        }
    }

private:
    std::map<std::string, double> Whole;
    std::map<std::string, double> Frame;
};

}  // namespace

int main(int argc, char** argv) {
    Shell::FixFloatingPointEnvironment();
    Shell::TApplication Application(argc, argv);
    Shell::Initialize();
    Form1 = new TForm1();              // not shown: no GL context, the drawing calls go to stubs
    Form1->Timer1->SetEnabled(false);  // the benchmark draws the frames
    for (const auto& [Name, Window] :
         {std::pair{"Closed", TWindowState::Closed}, std::pair{"Open", TWindowState::Open},
          std::pair{"OpenSortedByX", TWindowState::OpenSortedByX},
          std::pair{"SamplingEveryFrame", TWindowState::SamplingEveryFrame}}) {
        benchmark::RegisterBenchmark(Name, Frames, Window)
            ->Iterations(300)
            ->Repetitions(10)
            ->ReportAggregatesOnly(false)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::AddCustomContext("balls", std::to_string(SceneBalls));
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    delete Form1;
    Form1 = nullptr;
    BallEngine::ClearBalls();
    return 0;
}
