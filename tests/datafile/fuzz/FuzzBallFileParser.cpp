// Fuzz entry point for the data file parser. Besides never crashing, every input must give
// the same records and status however it is cut into blocks, the records it gives must read
// back unchanged from the text they print as, and the text must read as an independent
// reading says: its own cutting into tokens and records, a regular expression for each
// token's form, strtod and strtoull for the value.
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <regex>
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

const std::regex& IntegerForm() {
    static const std::regex Form("[+-]?([0-9]+|(\\$|x|X|0x|0X)[0-9a-fA-F]+)");
    return Form;
}

const std::regex& RealForm() {
    static const std::regex Form("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]*)([eE][+-]?[0-9]+)?");
    return Form;
}

std::optional<std::int32_t> ExpectedInteger(const std::string& Token) {
    if (!std::regex_match(Token, IntegerForm())) {
        return std::nullopt;
    }
    const bool Negative = Token[0] == '-';
    std::size_t Start = Token[0] == '-' || Token[0] == '+' ? 1 : 0;
    int Base = 10;
    if (Token.compare(Start, 2, "0x") == 0 || Token.compare(Start, 2, "0X") == 0) {
        Start += 2;
        Base = 16;
    } else if (std::strchr("$xX", Token[Start]) != nullptr) {
        Start += 1;
        Base = 16;
    }
    errno = 0;
    const unsigned long long Magnitude = std::strtoull(Token.c_str() + Start, nullptr, Base);
    if (errno == ERANGE) {
        return std::nullopt;
    }
    if (Base == 16) {
        if (Magnitude > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        const std::uint32_t Pattern = static_cast<std::uint32_t>(Magnitude);
        return static_cast<std::int32_t>(Negative ? 0u - Pattern : Pattern);
    }
    if (Magnitude > (Negative ? 2147483648ull : 2147483647ull)) {
        return std::nullopt;
    }
    const auto Value = static_cast<long long>(Magnitude);
    return static_cast<std::int32_t>(Negative ? -Value : Value);
}

// strtod rounds correctly and gives an infinity or zero out of range (in the C locale).
std::optional<double> ExpectedReal(const std::string& Token) {
    if (!std::regex_match(Token, RealForm())) {
        return std::nullopt;
    }
    const std::string Mantissa = Token.substr(0, Token.find_first_of("eE"));
    if (Mantissa.find_first_of("0123456789") == std::string::npos) {
        return Token[0] == '-' ? -0.0 : 0.0;  // a point with no digits around it
    }
    return std::strtod(Token.c_str(), nullptr);
}

bool SameBits(double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

// Every run of bytes above code 32 that is short enough for an integer or a real converts
// as the independent reading says.
void CheckTokens(std::string_view Text) {
    std::size_t Index = 0;
    while (Index < Text.size()) {
        if (static_cast<unsigned char>(Text[Index]) <= 32) {
            ++Index;
            continue;
        }
        std::size_t End = Index;
        while (End < Text.size() && static_cast<unsigned char>(Text[End]) > 32) {
            ++End;
        }
        const std::string Run(Text.substr(Index, End - Index));
        if (Run.size() <= MaxIntegerToken) {
            const std::optional<std::int32_t> Integer = ParseIntegerToken(Run);
            const std::optional<std::int32_t> WantedInteger = ExpectedInteger(Run);
            Check(Integer.has_value() == WantedInteger.has_value(), "integer form misjudged");
            Check(!Integer || *Integer == *WantedInteger, "integer value wrong");
        }
        if (Run.size() <= MaxRealToken) {
            const std::optional<double> Real = ParseRealToken(Run);
            const std::optional<double> WantedReal = ExpectedReal(Run);
            Check(Real.has_value() == WantedReal.has_value(), "real form misjudged");
            Check(!Real || SameBits(*Real, *WantedReal), "real value wrong");
        }
        Index = End;
    }
}

// The whole text read independently: it ends at its end or at a Ctrl+Z byte; tokens are
// runs of bytes above code 32; a record is one integer and nine reals; a token longer
// than its value's limit, or not of its form, ends the reading with no record for it.
TParse ExpectedParse(std::string_view Text) {
    Text = Text.substr(0, Text.find('\x1a'));
    TParse Result;
    std::vector<std::string> Values;
    std::size_t Index = 0;
    for (;;) {
        while (Index < Text.size() && static_cast<unsigned char>(Text[Index]) <= 32) {
            ++Index;
        }
        if (Index == Text.size()) {
            break;
        }
        std::size_t End = Index;
        while (End < Text.size() && static_cast<unsigned char>(Text[End]) > 32) {
            ++End;
        }
        Values.emplace_back(Text.substr(Index, End - Index));
        Index = End;
        const bool Integer = Values.size() == 1;
        const std::string& Token = Values.back();
        const bool Fits = Token.size() <= (Integer ? MaxIntegerToken : MaxRealToken);
        if (!Fits ||
            !(Integer ? ExpectedInteger(Token).has_value() : ExpectedReal(Token).has_value())) {
            Result.Status = TBallFileStatus::InvalidNumericInput;
            return Result;
        }
        if (Values.size() == 10) {
            double Reals[9];
            for (int Real = 0; Real < 9; ++Real) {
                Reals[Real] = *ExpectedReal(Values[Real + 1]);
            }
            Result.Records.push_back({*ExpectedInteger(Values[0]), Reals[0], Reals[1], Reals[2],
                                      Reals[3], Reals[4], Reals[5], Reals[6], Reals[7], Reals[8]});
            Values.clear();
        }
    }
    if (!Values.empty()) {
        Result.Status = TBallFileStatus::ReadBeyondEnd;
    }
    return Result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    const TParse Whole = ParseWhole(Text);
    CheckTokens(Text);
    Check(SameParse(Whole, ExpectedParse(Text)), "the text reads otherwise than it should");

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
