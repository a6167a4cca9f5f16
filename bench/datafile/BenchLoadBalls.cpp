// Loading a Data.txt of one million records, and parsing the same text from memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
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

// The two kinds of file: four decimals, as a person or a small script writes them, or every
// digit a double needs, as a program that saves its state writes them.
enum TDigits { FourDecimals, FullPrecision };

// Without a precision std::to_chars writes the shortest text that reads back as the same double:
// 0.5 gives "0.5", while four decimals give "0.5000".
void AppendValue(std::string& Text, double Value, TDigits Digits) {
    char Buffer[64];
    const auto Result =
        Digits == FourDecimals
            ? std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, 4)
            : std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Text.append(Buffer, Result.ptr);
}

std::string MakeRecordText(TDigits Digits) {
    // The fixed seed makes the same records in each run of the program, so timings can be
    // compared.
    std::mt19937_64 Random(20261221);
    std::uniform_real_distribution<double> Unit(0, 1);
    std::uniform_real_distribution<double> Place(-4.5, 4.5);
    std::uniform_real_distribution<double> Speed(-0.05, 0.05);
    std::string Text;
    // Room for about 72 MB at once spares repeated copying while the text grows; longer records
    // still fit, as the string can grow further.
    Text.reserve(std::size_t{RecordCount} * 72);
    for (int Index = 0; Index < RecordCount; ++Index) {
        Text += std::to_string(8 + Index % 24);
        // A braced list is evaluated from left to right, so the random draws reach the fields in a
        // fixed order. With the integer before them, a record has ten fields.
        for (double Value :
             {0.05 + 0.3 * Unit(Random), 1 + 9 * Unit(Random), Unit(Random), Unit(Random),
              Unit(Random), Place(Random), Place(Random), Speed(Random), Speed(Random)}) {
            Text += ' ';
            AppendValue(Text, Value, Digits);
        }
        Text += '\n';
    }
    return Text;
}

const std::string& RecordText(TDigits Digits) {
    // Both texts are made at the first call and kept, outside the timed loops. Their order has to
    // match TDigits, whose values 0 and 1 are the indexes.
    static const std::string Texts[] = {MakeRecordText(FourDecimals),
                                        MakeRecordText(FullPrecision)};
    return Texts[Digits];
}

// A temporary folder holding Data.txt, made the current directory for the run.
class TDataFolder {
public:
    explicit TDataFolder(const std::string& Text) {
        std::string Template = (fs::temp_directory_path() / "ballbox-bench-XXXXXX").string();
        if (mkdtemp(Template.data()) == nullptr) {
            std::abort();
        }
        Folder = Template;
        // Noted before the directory changes, so that the destructor can go back.
        Home = fs::current_path();
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before a load reads it.
        std::ofstream(Folder / "Data.txt", std::ios::binary) << Text;
        fs::current_path(Folder);
    }
    ~TDataFolder() {
        // The process leaves the folder before it is removed, so it does not stay in a deleted
        // directory.
        fs::current_path(Home);
        fs::remove_all(Folder);
    }

private:
    fs::path Folder;
    fs::path Home;
};

void LoadMillionRecords(benchmark::State& State) {
    // The argument is the TDigits value given to Arg at registration.
    const std::string& Text = RecordText(static_cast<TDigits>(State.range(0)));
    const TDataFolder Folder(Text);
    for (auto _ : State) {
        BallEngine::LoadBallsFromFile();
        // The check and the clearing are kept out of the measured time, and the next load starts
        // from an empty list.
        State.PauseTiming();
        if (BallEngine::BallCount() != RecordCount) {
            State.SkipWithError("wrong ball count");
        }
        BallEngine::ClearBalls();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * RecordCount);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
BENCHMARK(LoadMillionRecords)
    ->ArgName("full_precision")
    ->Arg(FourDecimals)
    ->Arg(FullPrecision)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The callback only counts, so this measures parsing without reading a file or adding balls; the
// gap to LoadMillionRecords is the cost of those.
void ParseMillionRecordsInMemory(benchmark::State& State) {
    const std::string& Text = RecordText(static_cast<TDigits>(State.range(0)));
    for (auto _ : State) {
        int Records = 0;
        BallEngine::ParseBallText(Text, [&](const BallEngine::TBallRecord&) { ++Records; });
        // Makes the count look used, so the compiler cannot drop the work behind it.
        benchmark::DoNotOptimize(Records);
    }
    State.SetItemsProcessed(State.iterations() * RecordCount);
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Text.size()));
}
// Registered once for each kind of text; the minimum time gathers at least two seconds of passes
// for a steadier mean.
BENCHMARK(ParseMillionRecordsInMemory)
    ->ArgName("full_precision")
    ->Arg(FourDecimals)
    ->Arg(FullPrecision)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
