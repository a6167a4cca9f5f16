// Number texts: parsing and printing with std::from_chars / std::to_chars, which never
// look at the C locale. The decimal separator is a string, since a locale may use a
// separator of more than one byte.
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace NumberText {

namespace {

// Only the space counts as a blank; a tab makes a text invalid.
constexpr char Blank = ' ';

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

// Gives -1 for a character that is no hexadecimal digit, which StrToInt turns into an error.
int HexDigitValue(char C) {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// StrToFloat passes its whole Text, blanks and sign included, so the message quotes the input
// unchanged.
[[noreturn]] void FailFloat(std::string_view Text) {
    throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}

[[noreturn]] void FailInt(std::string_view Text) {
    throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
}

// Reads a run of decimal digits from Text at Pos onwards.
std::string_view TakeDigits(std::string_view Text, std::size_t& Pos) {
    // Pos ends up just past the run. The result is empty when no digit stands at Pos, and it is up
    // to the caller whether that is an error.
    const std::size_t Start = Pos;
    while (Pos < Text.size() && IsDigit(Text[Pos]))
        ++Pos;
    return Text.substr(Start, Pos - Start);
}

// Decimal exponent of the leading non-zero digit of Int.Frac times 10^Exponent.
// Only its sign is needed: it tells an overflow from an underflow.
long long LeadingDigitExponent(std::string_view Int, std::string_view Frac, long long Exponent) {
    // "123" with exponent 0 gives 2. The digits must not all be zero, which holds because the
    // caller comes here only after an out-of-range result, and zero is in range.
    const std::size_t FirstInt = Int.find_first_not_of('0');
    if (FirstInt != std::string_view::npos)
        return Exponent + static_cast<long long>(Int.size() - FirstInt) - 1;
    // For 0.005 Frac is "005" and FirstFrac is 2, giving -3.
    const std::size_t FirstFrac = Frac.find_first_not_of('0');
    return Exponent - static_cast<long long>(FirstFrac) - 1;
}

// The exponent's value, clamped far beyond any double's range.
long long ClampedExponent(std::string_view Digits, bool Negative) {
    constexpr long long Limit = 1'000'000'000;
    long long Value = 0;
    for (const char C : Digits) {
        Value = Value * 10 + (C - '0');
        // Checking after each digit keeps Value small enough that the multiplication cannot
        // overflow, however long the exponent is.
        if (Value > Limit) {
            Value = Limit;
            break;
        }
    }
    return Negative ? -Value : Value;
}

}  // namespace

// The grammar is checked here by hand, and the parts are then put together again for from_chars,
// so the separator and the sign never depend on what from_chars accepts.
double StrToFloat(std::string_view Text, std::string_view DecimalSeparator) {
    std::size_t Begin = 0;
    std::size_t End = Text.size();
    while (Begin < End && Text[Begin] == Blank)
        ++Begin;
    while (End > Begin && Text[End - 1] == Blank)
        --End;
    const std::string_view Number = Text.substr(Begin, End - Begin);

    std::size_t Pos = 0;
    bool Negative = false;
    if (Pos < Number.size() && (Number[Pos] == '+' || Number[Pos] == '-')) {
        Negative = Number[Pos] == '-';
        ++Pos;
    }
    const std::string_view Int = TakeDigits(Number, Pos);
    std::string_view Frac;
    // An empty separator allows no fraction at all. Digits may be missing on one side, as in "5."
    // or ".5" with "." as separator, but not on both.
    if (!DecimalSeparator.empty() && Number.substr(Pos).starts_with(DecimalSeparator)) {
        Pos += DecimalSeparator.size();
        Frac = TakeDigits(Number, Pos);
    }
    if (Int.empty() && Frac.empty())
        FailFloat(Text);

    bool NegativeExponent = false;
    std::string_view ExponentDigits;
    if (Pos < Number.size() && (Number[Pos] == 'E' || Number[Pos] == 'e')) {
        ++Pos;
        if (Pos < Number.size() && (Number[Pos] == '+' || Number[Pos] == '-')) {
            NegativeExponent = Number[Pos] == '-';
            ++Pos;
        }
        ExponentDigits = TakeDigits(Number, Pos);
        // An exponent mark needs at least one digit after it, so "1E" and "1E+" are refused.
        if (ExponentDigits.empty())
            FailFloat(Text);
    }
    // Anything left over is an error, such as a second separator or a blank inside the number.
    if (Pos != Number.size())
        FailFloat(Text);

    // The same number in the form from_chars reads: no sign, "." as separator.
    std::string Plain(Int.empty() ? "0" : Int);
    // With "," as separator, "-1,50E+3" becomes "1.50e3" and ",5" becomes "0.5". The plus of the
    // exponent is dropped and the sign of the number is applied at the end.
    Plain += '.';
    Plain += Frac;
    if (!ExponentDigits.empty()) {
        Plain += NegativeExponent ? "e-" : "e";
        Plain += ExponentDigits;
    }
    double Value = 0.0;
    const auto [Ptr, Error] = std::from_chars(Plain.data(), Plain.data() + Plain.size(), Value);
    // from_chars reports too large and too small alike and leaves Value unset, so the leading
    // digit's exponent decides: "1E400" gives 400 and infinity, "1E-400" gives -400 and zero.
    if (Error == std::errc::result_out_of_range) {
        const long long Exponent = ClampedExponent(ExponentDigits, NegativeExponent);
        Value = LeadingDigitExponent(Int, Frac, Exponent) >= 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    } else if (Error != std::errc() || Ptr != Plain.data() + Plain.size()) {
        FailFloat(Text);
    }
    return Negative ? -Value : Value;
}

// Trailing blanks are not skipped, unlike in StrToFloat, so "12 " is refused.
std::int32_t StrToInt(std::string_view Text) {
    std::size_t Pos = 0;
    while (Pos < Text.size() && Text[Pos] == Blank)
        ++Pos;
    bool Negative = false;
    if (Pos < Text.size() && (Text[Pos] == '+' || Text[Pos] == '-')) {
        Negative = Text[Pos] == '-';
        ++Pos;
    }
    const std::string_view Rest = Text.substr(Pos);
    std::size_t HexStart = 0;
    if (Rest.starts_with('$') || Rest.starts_with('x') || Rest.starts_with('X'))
        HexStart = 1;
    else if (Rest.starts_with("0x") || Rest.starts_with("0X"))
        HexStart = 2;

    if (HexStart > 0) {
        // A 32-bit pattern read as two's complement: $FFFFFFFF is -1.
        const std::string_view Digits = Rest.substr(HexStart);
        if (Digits.empty())
            FailInt(Text);
        std::uint64_t Pattern = 0;
        for (const char C : Digits) {
            const int Digit = HexDigitValue(C);
            if (Digit < 0)
                FailInt(Text);
            Pattern = Pattern * 16 + static_cast<std::uint64_t>(Digit);
            // Testing after each digit keeps Pattern within 64 bits and still lets any number of
            // leading zeros through.
            if (Pattern > 0xFFFFFFFFu)
                FailInt(Text);
        }
        std::uint32_t Bits = static_cast<std::uint32_t>(Pattern);
        // Negating the unsigned bits wraps instead of overflowing: -$1 gives -1, and -$80000000
        // stays the lowest 32-bit value.
        if (Negative)
            Bits = 0u - Bits;
        return static_cast<std::int32_t>(Bits);
    }

    if (Rest.empty() || !IsDigit(Rest.front()))
        FailInt(Text);
    std::int64_t Magnitude = 0;
    for (const char C : Rest) {
        if (!IsDigit(C))
            FailInt(Text);
        Magnitude = Magnitude * 10 + (C - '0');
        // The limit is one above the largest positive value so that "-2147483648" passes; without
        // the minus sign the same digits are refused once the sign is applied.
        if (Magnitude > 2147483648LL)
            FailInt(Text);
    }
    const std::int64_t Value = Negative ? -Magnitude : Magnitude;
    if (Value > std::numeric_limits<std::int32_t>::max())
        FailInt(Text);
    return static_cast<std::int32_t>(Value);
}

namespace {

// Digits and decimal exponent of a finite non-zero value rounded to 15 significant
// digits, trailing zeros dropped: Value = d1.d2d3... * 10^Exponent.
struct TRoundedDigits {
    // The first digit is never 0, and there is no separator: 1234.5 is held as "12345" with
    // Exponent 3.
    std::string Digits;
    int Exponent;
};

TRoundedDigits RoundTo15Digits(double Magnitude) {
    char Buffer[64];
    // Precision 14 means one digit before the point and 14 after it. Rounding may carry into the
    // exponent: 9.999999999999999 comes out as 1.00000000000000e+01, so Digits is "1" and Exponent
    // 1.
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude, std::chars_format::scientific, 14);
    const std::string_view Text(Buffer, static_cast<std::size_t>(Result.ptr - Buffer));
    const std::size_t E = Text.find('e');
    std::string Digits;
    for (const char C : Text.substr(0, E))
        if (IsDigit(C))
            Digits += C;
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();
    int Exponent = 0;
    const std::string_view ExponentText = Text.substr(E + 1);
    // from_chars reads a minus sign but not a plus sign, so "+01" must lose its plus.
    const std::size_t Skip = ExponentText.starts_with('+') ? 1 : 0;
    std::from_chars(ExponentText.data() + Skip, ExponentText.data() + ExponentText.size(),
                    Exponent);
    return {Digits, Exponent};
}

std::string FixedText(const TRoundedDigits& Rounded, std::string_view DecimalSeparator) {
    const std::string& Digits = Rounded.Digits;
    // Digits "5" with Exponent -3 gets two zeros after the separator: "0.005".
    if (Rounded.Exponent < 0) {
        std::string Text("0");
        Text.append(DecimalSeparator);
        Text.append(static_cast<std::size_t>(-Rounded.Exponent - 1), '0');
        Text.append(Digits);
        return Text;
    }
    const std::size_t IntLength = static_cast<std::size_t>(Rounded.Exponent) + 1;
    // Dropped trailing zeros come back here: "12" with Exponent 3 gives "1200". Otherwise the
    // separator goes in after IntLength digits, so "12345" with Exponent 1 gives "12.345".
    if (Digits.size() <= IntLength)
        return Digits + std::string(IntLength - Digits.size(), '0');
    return Digits.substr(0, IntLength) + std::string(DecimalSeparator) + Digits.substr(IntLength);
}

// The exponent has no plus sign and no padding, as in "1E15" or "1.5E-7".
std::string ScientificText(const TRoundedDigits& Rounded, std::string_view DecimalSeparator) {
    std::string Text = Rounded.Digits.substr(0, 1);
    if (Rounded.Digits.size() > 1)
        Text += std::string(DecimalSeparator) + Rounded.Digits.substr(1);
    return Text + "E" + IntToStr(Rounded.Exponent);
}

}  // namespace

std::string FloatToStr(double Value, std::string_view DecimalSeparator) {
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    // Zero has no leading non-zero digit, so it must not reach RoundTo15Digits. Negative zero also
    // compares equal and loses its sign.
    if (Value == 0.0)
        return "0";
    const TRoundedDigits Rounded = RoundTo15Digits(std::fabs(Value));
    // The choice uses the rounded exponent, so 999999999999999.9 becomes "1E15". At the lower end
    // 0.0001 stays fixed and 0.00001 becomes "1E-5".
    const bool Fixed = Rounded.Exponent >= -4 && Rounded.Exponent < 15;
    const std::string Text =
        Fixed ? FixedText(Rounded, DecimalSeparator) : ScientificText(Rounded, DecimalSeparator);
    return Value < 0 ? "-" + Text : Text;
}

std::string IntToStr(std::int64_t Value) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char Buffer[32];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    return std::string(Buffer, Result.ptr);
}

}  // namespace NumberText
