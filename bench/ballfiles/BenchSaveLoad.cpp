// Saving a scene of one million balls with every digit its reals need, and loading the
// saved file back: as a ball file, and as a scene file (side by side, for the ratio).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "BallEngine.h"
#include "BallFileWriter.h"
#include "SceneFile.h"

namespace {

namespace fs = std::filesystem;
constexpr int BallCount = 1'000'000;

// Random reals of full precision, as a scene has them after some frames.
void AddScene() {
    BallEngine::ClearBalls();
    std::mt19937_64 Random(20261221);
    std::uniform_real_distribution<double> Unit(0, 1);
    std::uniform_real_distribution<double> Place(-4.5, 4.5);
    std::uniform_real_distribution<double> Speed(-0.05, 0.05);
    for (int Index = 0; Index < BallCount; ++Index) {
        BallEngine::AddBall(8 + Index % 24, 0.05 + 0.3 * Unit(Random), 1 + 9 * Unit(Random),
                            Unit(Random), Unit(Random), Unit(Random), Place(Random), Place(Random),
                            Speed(Random), Speed(Random));
    }
}

// A folder of its own for the files, removed at the end.
class TBenchFolder {
public:
    TBenchFolder() {
        std::string Template = (fs::temp_directory_path() / "ballbox-bench-XXXXXX").string();
        if (mkdtemp(Template.data()) == nullptr) {
            std::abort();
        }
        Path = Template;
    }
    ~TBenchFolder() { fs::remove_all(Path); }
    std::string File(const char* Name) const { return (Path / Name).string(); }

private:
    fs::path Path;
};

void SaveMillionBalls(benchmark::State& State) {
    TBenchFolder Folder;
    AddScene();
    const std::string Path = Folder.File("scene.txt");
    for (auto _ : State) {
        benchmark::DoNotOptimize(BallEngine::SaveBallsToPath(Path));
    }
    State.counters["MB"] = static_cast<double>(fs::file_size(Path)) / 1e6;
    State.SetItemsProcessed(State.iterations() * BallCount);
    BallEngine::ClearBalls();
}

void LoadMillionBalls(benchmark::State& State) {
    TBenchFolder Folder;
    AddScene();
    const std::string Path = Folder.File("scene.txt");
    BallEngine::SaveBallsToPath(Path);
    for (auto _ : State) {
        State.PauseTiming();
        BallEngine::ClearBalls();
        State.ResumeTiming();
        BallEngine::LoadBallsFromPath(Path);
    }
    if (BallEngine::BallCount() != BallCount) {
        State.SkipWithError("the load did not give every ball");
    }
    State.SetItemsProcessed(State.iterations() * BallCount);
    BallEngine::ClearBalls();
}

void SaveMillionBallsAsScene(benchmark::State& State) {
    TBenchFolder Folder;
    AddScene();
    const std::string Path = Folder.File("scene.ballscene");
    for (auto _ : State) {
        benchmark::DoNotOptimize(
            BallEngine::SaveBallsToPath(Path, BallEngine::TSaveFormat::SceneFile));
    }
    State.counters["MB"] = static_cast<double>(fs::file_size(Path)) / 1e6;
    State.SetItemsProcessed(State.iterations() * BallCount);
    BallEngine::ClearBalls();
}

// The open of a scene file as the windows and the batch do it: read, then the world made.
void LoadMillionBallsFromScene(benchmark::State& State) {
    TBenchFolder Folder;
    AddScene();
    const std::string Path = Folder.File("scene.ballscene");
    BallEngine::SaveBallsToPath(Path, BallEngine::TSaveFormat::SceneFile);
    for (auto _ : State) {
        State.PauseTiming();
        BallEngine::ClearBalls();
        State.ResumeTiming();
        BallEngine::ApplyScene(BallEngine::ReadSceneFile(Path));
    }
    if (BallEngine::BallCount() != BallCount) {
        State.SkipWithError("the load did not give every ball");
    }
    State.SetItemsProcessed(State.iterations() * BallCount);
    BallEngine::ClearBalls();
}

BENCHMARK(SaveMillionBalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SaveMillionBallsAsScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadMillionBalls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadMillionBallsFromScene)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
