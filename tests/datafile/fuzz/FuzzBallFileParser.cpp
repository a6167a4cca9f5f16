// Fuzz entry point for the data file parser. Besides never crashing, every input must give
// the same records and status however it is cut into blocks, and the records it gives must
// read back unchanged from the text they print as.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "BallFileParser.h"

using namespace BallEngine;

namespace {

struct TParse {
    std::vector<TBallRecord> Records;
    TBallFileStatus Status = TBallFileStatus::Complete;
};

void Check(bool Condition, const char* What) {
    if (!Condition) {
        std::fprintf(stderr, "ball file parser property broken: %s\n", What);
        std::abort();
    }
}

std::vector<std::uint64_t> Bits(const TBallRecord& Record) {
    return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(Record.Polygons)),
            std::bit_cast<std::uint64_t>(Record.Radius),
            std::bit_cast<std::uint64_t>(Record.Weight),
            std::bit_cast<std::uint64_t>(Record.ColorR),
            std::bit_cast<std::uint64_t>(Record.ColorG),
            std::bit_cast<std::uint64_t>(Record.ColorB),
            std::bit_cast<std::uint64_t>(Record.X),
            std::bit_cast<std::uint64_t>(Record.Y),
            std::bit_cast<std::uint64_t>(Record.SpeedX),
            std::bit_cast<std::uint64_t>(Record.SpeedY)};
}

bool SameParse(const TParse& A, const TParse& B) {
    if (A.Status != B.Status || A.Records.size() != B.Records.size()) {
        return false;
    }
    for (std::size_t Index = 0; Index < A.Records.size(); ++Index) {
        if (Bits(A.Records[Index]) != Bits(B.Records[Index])) {
            return false;
        }
    }
    return true;
}

TParse ParseWhole(std::string_view Text) {
    TParse Result;
    Result.Status = ParseBallText(Text, [&](const TBallRecord& R) { Result.Records.push_back(R); });
    return Result;
}

// Feeds the text in blocks whose sizes come from the generator, as the file reader does.
TParse ParseInBlocks(std::string_view Text, std::minstd_rand& Random, std::size_t MaxBlock) {
    TParse Result;
    TBallFileParser Parser([&](const TBallRecord& R) { Result.Records.push_back(R); });
    std::size_t Offset = 0;
    while (Offset < Text.size()) {
        const std::size_t Size =
            std::min<std::size_t>(Random() % MaxBlock + 1, Text.size() - Offset);
        if (!Parser.Feed(Text.substr(Offset, Size))) {
            break;
        }
        Offset += Size;
    }
    Result.Status = Parser.Finish();
    return Result;
}

void AppendReal(std::string& Text, double Value) {
    if (std::isinf(Value)) {
        Text += Value < 0 ? "-1e999" : "1e999";
    } else {
        char Buffer[64];
        const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
        Text.append(Buffer, Result.ptr);
    }
}

std::string Print(const std::vector<TBallRecord>& Records) {
    std::string Text;
    for (const TBallRecord& R : Records) {
        Text += std::to_string(R.Polygons);
        for (double Value :
             {R.Radius, R.Weight, R.ColorR, R.ColorG, R.ColorB, R.X, R.Y, R.SpeedX, R.SpeedY}) {
            Text += ' ';
            AppendReal(Text, Value);
        }
        Text += '\n';
    }
    return Text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const TParse Whole = ParseWhole(Text);

    Check(Whole.Records.size() <= Size / 19 + 1, "more records than the text can hold");
    for (const TBallRecord& R : Whole.Records) {
        for (double Value :
             {R.Radius, R.Weight, R.ColorR, R.ColorG, R.ColorB, R.X, R.Y, R.SpeedX, R.SpeedY}) {
            Check(!std::isnan(Value), "a NaN read from the text");
        }
    }

    std::minstd_rand Random(static_cast<std::uint32_t>(std::hash<std::string_view>{}(Text)));
    Check(SameParse(Whole, ParseInBlocks(Text, Random, 1)), "byte-by-byte feed differs");
    for (std::size_t MaxBlock : {3, 17, 70, 200}) {
        Check(SameParse(Whole, ParseInBlocks(Text, Random, MaxBlock)), "block feed differs");
    }

    const TParse Again = ParseWhole(Print(Whole.Records));
    Check(Again.Status == TBallFileStatus::Complete, "printed records do not read back");
    Check(SameParse(Again, TParse{Whole.Records, TBallFileStatus::Complete}),
          "printed records read back different");
    return 0;
}
