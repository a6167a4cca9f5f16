// Loading a Data.txt of one million records, and parsing the same text from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BallEngine.h"
#include "BallFileParser.h"

namespace {

namespace fs = std::filesystem;
constexpr int RecordCount = 1'000'000;

void AppendFixed(std::string& Text, double Value, int Decimals) {
    char Buffer[64];
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
    Text.append(Buffer, Result.ptr);
}

// Records as a person or a small script would write them: a line each, four decimals.
const std::string& RecordText() {
    static const std::string Text = [] {
        std::mt19937_64 Random(20261221);
        std::uniform_real_distribution<double> Unit(0, 1);
        std::uniform_real_distribution<double> Place(-4.5, 4.5);
        std::uniform_real_distribution<double> Speed(-0.05, 0.05);
        std::string Text;
        Text.reserve(std::size_t{RecordCount} * 72);
        for (int Index = 0; Index < RecordCount; ++Index) {
            Text += std::to_string(8 + Index % 24);
            for (double Value :
                 {0.05 + 0.3 * Unit(Random), 1 + 9 * Unit(Random), Unit(Random), Unit(Random),
                  Unit(Random), Place(Random), Place(Random), Speed(Random), Speed(Random)}) {
                Text += ' ';
                AppendFixed(Text, Value, 4);
            }
            Text += '\n';
        }
        return Text;
    }();
    return Text;
}

// A temporary folder holding Data.txt, made the current directory for the run.
class TDataFolder {
  public:
    TDataFolder() {
        std::string Template = (fs::temp_directory_path() / "ballbox-bench-XXXXXX").string();
        if (mkdtemp(Template.data()) == nullptr) {
            std::abort();
        }
        Folder = Template;
        Home = fs::current_path();
        std::ofstream(Folder / "Data.txt", std::ios::binary) << RecordText();
        fs::current_path(Folder);
    }
    ~TDataFolder() {
        fs::current_path(Home);
        fs::remove_all(Folder);
    }

  private:
    fs::path Folder;
    fs::path Home;
};

void LoadMillionRecords(benchmark::State& State) {
    const TDataFolder Folder;
    for (auto _ : State) {
        BallEngine::LoadBallsFromFile();
        State.PauseTiming();
        if (BallEngine::BallCount() != RecordCount) {
            State.SkipWithError("wrong ball count");
        }
        BallEngine::ClearBalls();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * RecordCount);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(RecordText().size()));
}
BENCHMARK(LoadMillionRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ParseMillionRecordsInMemory(benchmark::State& State) {
    const std::string& Text = RecordText();
    for (auto _ : State) {
        int Records = 0;
        BallEngine::ParseBallText(Text, [&](const BallEngine::TBallRecord&) { ++Records; });
        benchmark::DoNotOptimize(Records);
    }
    State.SetItemsProcessed(State.iterations() * RecordCount);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
BENCHMARK(ParseMillionRecordsInMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
