// Reader of the ten-value records of the ball data file.
#include "BallFileParser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace BallEngine {

namespace {

// The code is below 33, so IsSeparator accepts it too; Feed has to test for it while skipping
// separators, or the text would run on past it.
constexpr char EndOfTextByte = 26;  // Ctrl+Z

bool IsSeparator(char Byte) {
    // Where char is signed, bytes from 128 up are negative; without the cast they would count as
    // separators and split a token.
    return static_cast<unsigned char>(Byte) <= 32;
}
bool IsDecimalDigit(char Byte) {
    return Byte >= '0' && Byte <= '9';
}
bool IsHexDigit(char Byte) {
    return IsDecimalDigit(Byte) || (Byte >= 'a' && Byte <= 'f') || (Byte >= 'A' && Byte <= 'F');
}

// Empty text passes every test, so a caller that needs at least one digit checks for that itself.
template <typename TTest>
bool AllOf(std::string_view Text, TTest Test) {
    for (const char Byte : Text) {
        if (!Test(Byte)) {
            return false;
        }
    }
    return true;
}

// Splits off a leading sign; returns true when it is "-".
bool TakeSign(std::string_view& Text) {
    if (!Text.empty() && (Text.front() == '+' || Text.front() == '-')) {
        const bool Negative = Text.front() == '-';
        Text.remove_prefix(1);
        return Negative;
    }
    return false;
}

// Splits off a hexadecimal prefix; returns true when there was one.
bool TakeHexPrefix(std::string_view& Text) {
    if (Text.starts_with("0x") || Text.starts_with("0X")) {
        Text.remove_prefix(2);
        return true;
    }
    if (Text.starts_with('$') || Text.starts_with('x') || Text.starts_with('X')) {
        Text.remove_prefix(1);
        return true;
    }
    return false;
}

// The parts of a real token that has the real form.
struct TRealParts {
    bool Negative = false;
    std::string_view Whole;     // digits before "."
    std::string_view Fraction;  // digits after "."
    std::int64_t Exponent = 0;  // clamped far beyond any double's range
    std::string_view Number;    // the token without a leading "+"
};

// The result is a view into the caller's token, not a copy, and is empty when Text starts with
// something else.
std::string_view TakeDigits(std::string_view& Text) {
    std::size_t Count = 0;
    while (Count < Text.size() && IsDecimalDigit(Text[Count])) {
        ++Count;
    }
    const std::string_view Digits = Text.substr(0, Count);
    Text.remove_prefix(Count);
    return Digits;
}

// Checks the whole form before from_chars sees the token, because from_chars also takes "inf" and
// "nan" and stops quietly at trailing bytes. "-1.5e3" gives Negative, Whole "1", Fraction "5" and
// Exponent 3.
bool SplitReal(std::string_view Token, TRealParts& Parts) {
    std::string_view Rest = Token;
    Parts.Negative = TakeSign(Rest);
    // from_chars reads a leading "-" but refuses "+", so only the "+" is dropped.
    Parts.Number = Parts.Negative ? Token : Rest;
    Parts.Whole = TakeDigits(Rest);
    bool HasPoint = false;
    if (Rest.starts_with('.')) {
        HasPoint = true;
        Rest.remove_prefix(1);
        Parts.Fraction = TakeDigits(Rest);
    }
    if (Parts.Whole.empty() && !HasPoint) {
        return false;
    }
    if (Rest.starts_with('e') || Rest.starts_with('E')) {
        Rest.remove_prefix(1);
        const bool NegativeExponent = TakeSign(Rest);
        const std::string_view Digits = TakeDigits(Rest);
        if (Digits.empty()) {
            return false;
        }
        constexpr std::int64_t Clamp = 1'000'000'000'000;
        for (const char Digit : Digits) {
            // Clamping after every digit keeps the product near 10^13 at most, so a long run of
            // exponent digits cannot overflow 64 bits.
            Parts.Exponent = std::min(Parts.Exponent * 10 + (Digit - '0'), Clamp);
        }
        if (NegativeExponent) {
            Parts.Exponent = -Parts.Exponent;
        }
    }
    return Rest.empty();
}

// The power of ten of the leading non-zero digit; the digits hold one.
std::int64_t DecimalMagnitude(const TRealParts& Parts) {
    // For "123.4e5" the lead is the first of three whole digits: 3 - 0 - 1 + 5 = 7. For "0.001"
    // the whole part holds only zeros and the fraction's lead is at index 2: -2 - 1 = -3.
    const auto Lead = Parts.Whole.find_first_not_of('0');
    if (Lead != std::string_view::npos) {
        return static_cast<std::int64_t>(Parts.Whole.size() - Lead) - 1 + Parts.Exponent;
    }
    const auto FractionLead = Parts.Fraction.find_first_not_of('0');
    return -static_cast<std::int64_t>(FractionLead) - 1 + Parts.Exponent;
}

}  // namespace

int BallFileErrorCode(TBallFileStatus Status) {
    switch (Status) {
        case TBallFileStatus::InvalidNumericInput:
            return 106;
        case TBallFileStatus::ReadBeyondEnd:
            return 100;
        case TBallFileStatus::Complete:
            break;
    }
    return 0;
}

const char* BallFileErrorMessage(TBallFileStatus Status) {
    switch (Status) {
        case TBallFileStatus::InvalidNumericInput:
            return "Invalid numeric input";
        case TBallFileStatus::ReadBeyondEnd:
            return "Read beyond end of file";
        case TBallFileStatus::Complete:
            break;
    }
    return "";
}

std::optional<std::int32_t> ParseIntegerToken(std::string_view Token) {
    std::string_view Digits = Token;
    const bool Negative = TakeSign(Digits);
    const bool Hex = TakeHexPrefix(Digits);
    // A lone sign or prefix such as "+" or "$" leaves no digits, and AllOf alone would let it
    // through.
    if (Digits.empty() || !(Hex ? AllOf(Digits, IsHexDigit) : AllOf(Digits, IsDecimalDigit))) {
        return std::nullopt;
    }
    std::uint64_t Magnitude = 0;
    const auto [End, Error] =
        std::from_chars(Digits.data(), Digits.data() + Digits.size(), Magnitude, Hex ? 16 : 10);
    // A token within the length limit can still exceed 64 bits, which from_chars reports as an
    // error.
    if (Error != std::errc{} || End != Digits.data() + Digits.size()) {
        return std::nullopt;
    }
    if (Hex) {
        if (Magnitude > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        // The digits are a 32-bit pattern; a sign negates it with wrap-around.
        std::uint32_t Pattern = static_cast<std::uint32_t>(Magnitude);
        // "$FFFFFFFF" reads as -1, and so does "-$1"; unsigned arithmetic makes the wrap-around
        // well defined.
        if (Negative) {
            Pattern = 0u - Pattern;
        }
        return static_cast<std::int32_t>(Pattern);
    }
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::uint64_t Limit = Negative ? 2147483648u : 2147483647u;
    if (Magnitude > Limit) {
        return std::nullopt;
    }
    const auto Value = static_cast<std::int64_t>(Magnitude);
    return static_cast<std::int32_t>(Negative ? -Value : Value);
}

std::optional<double> ParseRealToken(std::string_view Token) {
    TRealParts Parts;
    if (!SplitReal(Token, Parts)) {
        return std::nullopt;
    }
    const double Zero = Parts.Negative ? -0.0 : 0.0;
    // from_chars needs a digit, so "." and "-.e5" are answered here, keeping their sign.
    if (Parts.Whole.empty() && Parts.Fraction.empty()) {
        return Zero;  // "." with no digits around it
    }
    const std::string_view Number = Parts.Number;
    double Value = 0;
    const auto [End, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), Value);
    if (Error == std::errc::result_out_of_range) {
        const double Infinity = std::numeric_limits<double>::infinity();
        // from_chars gives the same error for too large and too small and leaves Value untouched,
        // so the leading digit's power decides: "1e400" gives 400 and an infinity, "1e-400" gives
        // -400 and a signed zero.
        if (DecimalMagnitude(Parts) >= 0) {
            return Parts.Negative ? -Infinity : Infinity;
        }
        return Zero;
    }
    if (Error != std::errc{} || End != Number.data() + Number.size()) {
        return std::nullopt;
    }
    return Value;
}

TBallFileParser::TBallFileParser(TBallRecordSink Sink) : Sink(std::move(Sink)) {}

// Integers come only first in a record. The larger of the two limits is also the size of Pending,
// so a token within its limit fits there.
std::size_t TBallFileParser::TokenLimit() const {
    return ValueIndex == 0 ? MaxIntegerToken : MaxRealToken;
}

// InToken, Pending and ValueIndex carry the state from block to block, so a cut may fall anywhere,
// even inside a number. Each round skips separators, collects one token and hands it to TakeToken.
bool TBallFileParser::Feed(std::string_view Block) {
    if (Ended) {
        return false;
    }
    const char* Cursor = Block.data();
    const char* const End = Cursor + Block.size();
    while (Cursor != End) {
        if (!InToken) {
            while (Cursor != End && IsSeparator(*Cursor)) {
                if (*Cursor == EndOfTextByte) {
                    EndOfText();
                    return false;
                }
                ++Cursor;
            }
            if (Cursor == End) {
                return true;
            }
            InToken = true;
            PendingLength = 0;
        }
        // Collect the token up to a separator or the end of the block; one byte past its
        // length limit shows that it is too long.
        const std::size_t Room = TokenLimit() - PendingLength;
        const char* const Start = Cursor;
        // With 30 bytes of an integer token pending, Room is 2 and the scan takes up to 3 bytes; a
        // third one proves the token too long.
        const char* const Stop = Cursor + std::min<std::size_t>(Room + 1, End - Cursor);
        while (Cursor != Stop && !IsSeparator(*Cursor)) {
            ++Cursor;
        }
        const auto Length = static_cast<std::size_t>(Cursor - Start);
        // This comes before both copies into Pending and keeps them within the array.
        if (Length > Room) {
            Fail();
            return false;
        }
        // A token that reaches the block's end is held back even if complete. When the next block
        // opens with a separator, Length is 0 there and the pending bytes are taken as they are.
        if (Cursor == End) {
            // The token may go on in the next block.
            std::memcpy(Pending.data() + PendingLength, Start, Length);
            PendingLength += Length;
            return true;
        }
        // A token lying wholly in this block is parsed in place, without a copy.
        if (PendingLength == 0) {
            TakeToken(std::string_view(Start, Length));
        } else {
            std::memcpy(Pending.data() + PendingLength, Start, Length);
            PendingLength += Length;
            TakeToken(std::string_view(Pending.data(), PendingLength));
        }
        // The separator after the token is left unread, so the next round sees a Ctrl+Z that
        // follows a number directly.
        InToken = false;
        if (Ended) {
            return false;
        }
    }
    return true;
}

TBallFileStatus TBallFileParser::Finish() {
    // The last token may have no separator after it. It must be taken before EndOfText, since it
    // can be the tenth value that completes a record.
    if (!Ended && InToken) {
        InToken = false;
        TakeToken(std::string_view(Pending.data(), PendingLength));
    }
    if (!Ended) {
        EndOfText();
    }
    return Status;
}

void TBallFileParser::EndOfText() {
    Ended = true;
    // A non-zero index means that a record was begun and not completed.
    if (ValueIndex != 0) {
        Status = TBallFileStatus::ReadBeyondEnd;
    }
}

void TBallFileParser::Fail() {
    Ended = true;
    InToken = false;
    Status = TBallFileStatus::InvalidNumericInput;
}

void TBallFileParser::TakeToken(std::string_view Token) {
    // The order is the file's order after Polygons; value 1 of the record goes to entry 0.
    static constexpr double TBallRecord::*RealFields[] = {
        &TBallRecord::Radius, &TBallRecord::Weight, &TBallRecord::ColorR,
        &TBallRecord::ColorG, &TBallRecord::ColorB, &TBallRecord::X,
        &TBallRecord::Y,      &TBallRecord::SpeedX, &TBallRecord::SpeedY,
    };
    if (ValueIndex == 0) {
        const std::optional<std::int32_t> Value = ParseIntegerToken(Token);
        if (!Value) {
            Fail();
            return;
        }
        Record.Polygons = *Value;
    } else {
        const std::optional<double> Value = ParseRealToken(Token);
        if (!Value) {
            Fail();
            return;
        }
        Record.*RealFields[ValueIndex - 1] = *Value;
    }
    // The sink gets a reference to the one Record that the next values overwrite, so it must copy
    // what it wants to keep.
    if (++ValueIndex == 10) {
        ValueIndex = 0;
        Sink(Record);
    }
}

TBallFileStatus ParseBallText(std::string_view Text, const TBallRecordSink& Sink) {
    TBallFileParser Parser(Sink);
    // The result can be ignored: after an early end Finish changes nothing and returns the status
    // already set.
    Parser.Feed(Text);
    return Parser.Finish();
}

}  // namespace BallEngine
