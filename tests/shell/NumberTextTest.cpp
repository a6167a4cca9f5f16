// The number texts the user types and reads, under a point and a comma separator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "NumberText.h"

using NumberText::EConvertError;

namespace {

// Checks the conversions between numbers and text through tables of inputs and exact results. The
// separator is passed with each call that reads or writes a real number, so these tests do not
// depend on the machine's locale. Bad input must throw EConvertError with the text quoted as
// typed, which the rejection tests check by catching it. A last FloatToStr test joins both
// directions by writing a value, reading it and writing it again.
constexpr double Inf = std::numeric_limits<double>::infinity();

// An Arabic decimal separator: two bytes in UTF-8.
const std::string ArabicSeparator = "\xd9\xab";

// The separator is a string and not a char because one may take several bytes in UTF-8.
struct TRealCase {
    std::string Text;
    std::string Separator;
    double Expected;
};

TEST(StrToFloat, ReadsNumbersWithTheGivenSeparator) {
    // Spaces on either side are skipped, and digits may be absent on one side of the separator. A
    // value out of range is not an error: "1e400" becomes infinity and "1e-400" zero. The size of
    // the exponent alone does not decide this: "0e99999999999999999999" stays zero because its
    // digits are zero, though the exponent fits no 64-bit integer.
    const TRealCase Cases[] = {
        {"1", ".", 1.0},
        {"1", ",", 1.0},
        {"0,1", ",", 0.1},
        {"0.1", ".", 0.1},
        {"  -2,5  ", ",", -2.5},
        {"+3", ".", 3.0},
        {"-0", ".", -0.0},
        {",5", ",", 0.5},
        {"5,", ",", 5.0},
        {"007,25", ",", 7.25},
        {"1e3", ".", 1000.0},
        {"1E+3", ",", 1000.0},
        {"2,5e-3", ",", 0.0025},
        {"-4.4E0", ".", -4.4},
        {"3" + ArabicSeparator + "25", ArabicSeparator, 3.25},
        {"1.7976931348623157e308", ".", std::numeric_limits<double>::max()},
        {"4.9e-324", ".", std::numeric_limits<double>::denorm_min()},
        {"1e400", ".", Inf},
        {"-1e400", ".", -Inf},
        {"1e99999999999999999999", ".", Inf},
        {"123456789" + std::string(400, '0'), ".", Inf},
        {"1e-400", ".", 0.0},
        {"0,000001e-400", ",", 0.0},
        {"0e99999999999999999999", ".", 0.0},
    };
    for (const TRealCase& Case : Cases) {
        SCOPED_TRACE("'" + Case.Text + "' with '" + Case.Separator + "'");
        const double Value = NumberText::StrToFloat(Case.Text, Case.Separator);
        EXPECT_EQ(Value, Case.Expected);
        // -0.0 and 0.0 compare equal, so the line above would accept "-0" read as plain zero; the
        // sign bit tells them apart.
        EXPECT_EQ(std::signbit(Value), std::signbit(Case.Expected));
    }
}

TEST(StrToFloat, UnderflowKeepsTheSign) {
    const double Value = NumberText::StrToFloat("-1e-400", ".");
    EXPECT_EQ(Value, 0.0);
    EXPECT_TRUE(std::signbit(Value));
}

TEST(StrToFloat, RejectsAnyOtherTextWithTheTextAsTyped) {
    // The other separator is refused, not taken as a second choice. A tab does not count as a
    // space, hexadecimal is for StrToInt only, and "\xd9" is just the first byte of the two-byte
    // separator. The names INF and NAN, which FloatToStr writes, cannot be read back.
    const std::pair<std::string, std::string> Cases[] = {
        {"", "."},      {" ", ","},       {"abc", "."},
        {"0,1", "."},   {"0.1", ","},     {"1,2,3", ","},
        {"1 2", "."},   {"1e", "."},      {"1e+", "."},
        {"e5", "."},    {"--1", "."},     {"+-1", "."},
        {"- 1", "."},   {",", ","},       {"-,", ","},
        {"1e5.5", "."}, {"1e 5", "."},    {"0x10", "."},
        {"$10", "."},   {"INF", "."},     {"NAN", "."},
        {"inf", "."},   {"1,5x", ","},    {"1.5", ArabicSeparator},
        {"1\t", "."},   {"  1,5x ", ","}, {"\xd9", ArabicSeparator},
        {"1 000", "."},
    };
    for (const auto& [Text, Separator] : Cases) {
        SCOPED_TRACE("'" + Text + "' with '" + Separator + "'");
        // Caught by hand because the message is checked as well as the type; the failure line is
        // reached only when nothing was thrown.
        try {
            NumberText::StrToFloat(Text, Separator);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& Error) {
            // The quoted text keeps its outer spaces: "  1,5x " appears in the message untrimmed.
            EXPECT_EQ(std::string(Error.what()),
                      "'" + Text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToInt, ReadsDecimalAndHexadecimal) {
    // "$", "x" and "0x" mark hexadecimal in either case, and a sign goes before the mark, as in
    // "-$10". Hexadecimal digits fill the 32 bits as a pattern, so "$FFFFFFFF" is -1 and
    // "$80000000" the lowest value, while decimal text must lie in the signed range. Leading zeros
    // do not count towards the size: "$000000010" has nine digits and is 16.
    const std::pair<std::string, std::int32_t> Cases[] = {
        {"0", 0},
        {"20", 20},
        {"   20", 20},
        {"+7", 7},
        {"-7", -7},
        {"0007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$FF", 255},
        {"$ff", 255},
        {"xff", 255},
        {"X1A", 26},
        {"0x10", 16},
        {"0X10", 16},
        {"  $10", 16},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$FFFFFFFF", -1},
        {"$FFFFFFFE", -2},
        {"$000000010", 16},
    };
    for (const auto& [Text, Expected] : Cases) {
        SCOPED_TRACE("'" + Text + "'");
        EXPECT_EQ(NumberText::StrToInt(Text), Expected);
    }
}

TEST(StrToInt, RejectsAnyOtherTextWithTheTextAsTyped) {
    // Leading spaces pass but trailing ones do not, unlike in StrToFloat: "   20" is read and "20
    // " refused. 2147483648 is one above the signed maximum, and "$100000000" needs 33 bits. A
    // sign after the mark, a second mark and digits outside ASCII are refused too.
    const std::string Cases[] = {
        "",           " ",           "+",
        "-",          "20 ",         "20\t",
        "2147483648", "-2147483649", "99999999999999999999",
        "$100000000", "$",           "x",
        "0x",         "$G",          "0xx1",
        "$-1",        "20.5",        "20,5",
        "1e3",        "abc",         "- 1",
        "+ 1",        "--1",         "0x 1",
        "$ 1",        "1$",          "١٢",
    };
    for (const std::string& Text : Cases) {
        SCOPED_TRACE("'" + Text + "'");
        try {
            NumberText::StrToInt(Text);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError& Error) {
            EXPECT_EQ(std::string(Error.what()), "'" + Text + "' is not a valid integer value");
        }
    }
}

struct TTextCase {
    double Value;
    std::string Separator;
    std::string Expected;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
    // The value is rounded to fifteen digits before the form is chosen. 999999999999999.9 lies
    // below 1e15 but rounds up to it, so it is written as "1E15"; the double just below 0.0001
    // rounds to 0.0001 and stays fixed. Trailing zeros are dropped, the exponent has no plus sign
    // or padding, and neither zero nor NaN shows a minus.
    const TTextCase Cases[] = {
        {0.0, ".", "0"},
        {-0.0, ",", "0"},
        {1.0, ".", "1"},
        {-1.5, ".", "-1.5"},
        {-0.5, ",", "-0,5"},
        {0.1, ",", "0,1"},
        {100.0, ".", "100"},
        {123.456, ".", "123.456"},
        {0.1 + 0.2, ".", "0.3"},
        {1.0 / 3.0, ".", "0.333333333333333"},
        {2.0 / 3.0, ",", "0,666666666666667"},
        {9.999999999999999, ".", "10"},
        {1.000000000000001, ".", "1"},
        {1.00000000000001, ".", "1.00000000000001"},
        // Fixed from 0.0001 on, scientific below.
        {0.0001, ".", "0.0001"},
        {0.000123, ".", "0.000123"},
        {0.00009999, ".", "9.999E-5"},
        {0.00009999, ",", "9,999E-5"},
        {std::nextafter(0.0001, 0.0), ".", "0.0001"},
        {0.0000999999999999, ".", "9.99999999999E-5"},
        {1.5e-5, ",", "1,5E-5"},
        {1e-5, ".", "1E-5"},
        // Fixed below 1e15, scientific from there on.
        {1e14, ".", "100000000000000"},
        {999999999999999.0, ".", "999999999999999"},
        {123456789012345.6, ".", "123456789012346"},
        {999999999999999.9, ".", "1E15"},
        {1e15, ".", "1E15"},
        {-1e15, ".", "-1E15"},
        {1234567890123456.0, ".", "1.23456789012346E15"},
        {1e20, ".", "1E20"},
        {1.2345e100, ",", "1,2345E100"},
        {std::numeric_limits<double>::max(), ".", "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), ".", "4.94065645841247E-324"},
        {1.5, ArabicSeparator, "1" + ArabicSeparator + "5"},
        {Inf, ".", "INF"},
        {-Inf, ",", "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
    };
    for (const TTextCase& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(NumberText::FloatToStr(Case.Value, Case.Separator), Case.Expected);
    }
}

TEST(FloatToStr, ReadsBackToTheSameFifteenDigits) {
    const double Values[] = {0.1, -4.4, 9.81, 1.0 / 7.0, 6.02214076e23, 1.602e-19, 12345.678};
    for (const char* Separator : {".", ","}) {
        for (const double Value : Values) {
            const std::string Text = NumberText::FloatToStr(Value, Separator);
            SCOPED_TRACE(Text);
            // The texts are compared, not the doubles, because fifteen digits do not identify each
            // double: 1.0 / 7.0 is written as 0.142857142857143, which reads back as a slightly
            // different value with the same text.
            EXPECT_EQ(NumberText::FloatToStr(NumberText::StrToFloat(Text, Separator), Separator),
                      Text);
        }
    }
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(NumberText::IntToStr(0), "0");
    EXPECT_EQ(NumberText::IntToStr(20), "20");
    EXPECT_EQ(NumberText::IntToStr(-5), "-5");
    EXPECT_EQ(NumberText::IntToStr(2147483647), "2147483647");
    // The lowest 64-bit value has no positive counterpart, so code that negated it before writing
    // the digits would overflow.
    EXPECT_EQ(NumberText::IntToStr(std::numeric_limits<std::int64_t>::min()),
              "-9223372036854775808");
}

}  // namespace
