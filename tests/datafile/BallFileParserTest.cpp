// The data file's text form on buffers: single tokens, records, and feeding in blocks.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "BallFileParser.h"

namespace {

using namespace BallEngine;
using namespace std::string_literals;

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Token is the text as it stands in the file, Value the number ParseIntegerToken must make of it.
struct TIntegerCase {
    const char* Token;
    std::int32_t Value;
};

// Hex needs one of the prefixes $, x, X, 0x or 0X and may use digits of either case. It fills all
// 32 bits, so $80000000 is the lowest integer and $FFFFFFFF is -1. A sign before the prefix
// applies to that result: -$FFFFFFFF is -(-1), which gives 1. Leading zeros take up no range, so
// the nine digits of $000000014 still read as 20.
TEST(BallFileIntegerToken, ReadsDecimalAndHexForms) {
    const TIntegerCase Cases[] = {
        {"20", 20},
        {"+20", 20},
        {"-20", -20},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$14", 20},
        {"x14", 20},
        {"X14", 20},
        {"0x14", 20},
        {"0X14", 20},
        {"$aBcD", 0xABCD},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$7fffffff", 2147483647},
        {"$000000014", 20},
        {"-$14", -20},
        {"+0x14", 20},
        {"-$FFFFFFFF", 1},
        {"0", 0},
        {"-0", 0},
    };
    for (const TIntegerCase& Case : Cases) {
        const std::optional<std::int32_t> Value = ParseIntegerToken(Case.Token);
        // An assert, because the next line reads the optional. It also ends the loop at the first
        // token that fails to parse.
        ASSERT_TRUE(Value.has_value()) << Case.Token;
        EXPECT_EQ(*Value, Case.Value) << Case.Token;
    }
}

// The number tokens mark the edges of the range: 2147483648 and -2147483649 lie one past either
// end in decimal, and $100000000 needs a 33rd bit. The others break the form: a prefix or sign
// without digits, a sign after the prefix, a second sign, a blank inside the token, or a digit
// outside ASCII.
TEST(BallFileIntegerToken, RejectsOtherText) {
    const char* const Cases[] = {
        "20.0",       "2e1",   "2147483648", "-2147483649", "99999999999999999999999",
        "$100000000", "$",     "0x",         "x",           "+",
        "-",          "--1",   "+-1",        "$-14",        "0x-1",
        "$G",         "0b101", "1,0",        " 1",          "1 ",
        "٣",          "0x0x1", "$$1",        "20a",
    };
    for (const char* Token : Cases) {
        EXPECT_FALSE(ParseIntegerToken(Token).has_value()) << Token;
    }
}

struct TRealCase {
    const char* Token;
    double Value;
};

// A well-formed real is never refused for its size: too large reads as infinity, too small as
// zero, and the sign is kept. The limit of rounding lies near 2.47e-324, half the smallest
// denormal, so 2.5e-324 goes up to it and 2.4e-324 down to zero. Exponent and digits must be
// weighed together: 1 with 29 zeros and e-350 is 1e-321, not zero. A lone point counts as zero.
TEST(BallFileRealToken, ReadsPointNotationAndExponents) {
    const TRealCase Cases[] = {
        {"0.3", 0.3},
        {"-2", -2.0},
        {"+1.5", 1.5},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {".", 0.0},
        {"-.", -0.0},
        {"1e-2", 0.01},
        {"1E+2", 100.0},
        {"1e2", 100.0},
        {"5.e3", 5000.0},
        {".5E-1", 0.05},
        {"-.e7", -0.0},
        {"0.1", 0.1},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.5e-324", std::numeric_limits<double>::denorm_min()},
        {"1e400", Infinity},
        {"-1e400", -Infinity},
        {"1.7976931348623159e308", Infinity},
        {"1e99999999999999999999999999", Infinity},
        {"0.000000000000000000000000000000000000000000001e400", Infinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"2.4e-324", 0.0},
        {"1e-99999999999999999999999999", 0.0},
        {"100000000000000000000000000000e-350", 1e-321},
        {"0e99999999999999999999", 0.0},
        {"0000000000000000000000000000000000000000000000000000000000000001", 1.0},
    };
    for (const TRealCase& Case : Cases) {
        const std::optional<double> Value = ParseRealToken(Case.Token);
        ASSERT_TRUE(Value.has_value()) << Case.Token;
        // Comparing bits rather than values tells -0.0 from 0.0, which == holds equal, and allows
        // no error even in the last place.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*Value), std::bit_cast<std::uint64_t>(Case.Value))
            << Case.Token << " read as " << *Value;
    }
}

// Several of these, such as inf, nan and 0x1p3, are forms that the C library's strtod takes, so a
// parser built on it would need its own check first. An exponent needs digits on both sides of it:
// 1e and e5 both fail.
TEST(BallFileRealToken, RejectsOtherText) {
    const char* const Cases[] = {
        "0,5", "1,",  "inf",  "-inf",  "INF",   "nan", "NaN", "infinity", "0x1p3", "0x10",
        "1e",  "1e+", "1e-",  "e5",    "E",     "+",   "-",   "--1",      "+-1",   "1.2.3",
        "..",  "1..", "1e5.", "1e5e5", "1e+-5", "1 ",  "$14", "1f",       "1d",    "1_000",
    };
    for (const char* Token : Cases) {
        EXPECT_FALSE(ParseRealToken(Token).has_value()) << Token;
    }
}

// The point is the separator under every locale.
TEST(BallFileRealToken, IgnoresTheCommaLocale) {
    // A null second argument only asks for the current locale. The answer is copied into a string
    // because a later setlocale call may overwrite the buffer it points to.
    const std::string Saved = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
        GTEST_SKIP() << "locale ru_RU.UTF-8 is not installed (scripts/setup.sh makes it)";
    }
    // Both tokens are parsed before the locale is put back, and checked only after it. A failing
    // assert returns from the test at once and would otherwise leave the comma locale on for the
    // tests that follow.
    const std::optional<double> Point = ParseRealToken("0.5");
    const std::optional<double> Comma = ParseRealToken("0,5");
    std::setlocale(LC_ALL, Saved.c_str());
    ASSERT_TRUE(Point.has_value());
    EXPECT_EQ(*Point, 0.5);
    EXPECT_FALSE(Comma.has_value());
}

// What a parse delivered: the records in order and how it ended. Status starts as Complete, so an
// expected result that lists only records also expects a proper end.
struct TParsed {
    std::vector<TBallRecord> Records;
    TBallFileStatus Status = TBallFileStatus::Complete;
};

// Turns a record into bit patterns so that two records compare exactly, signed zeros included.
// Polygons passes through an unsigned 32-bit type to keep the sign from spreading: -1 becomes
// 0xFFFFFFFF, not 64 set bits.
std::vector<std::uint64_t> Bits(const TBallRecord& R) {
    return {static_cast<std::uint64_t>(static_cast<std::uint32_t>(R.Polygons)),
            std::bit_cast<std::uint64_t>(R.Radius),
            std::bit_cast<std::uint64_t>(R.Weight),
            std::bit_cast<std::uint64_t>(R.ColorR),
            std::bit_cast<std::uint64_t>(R.ColorG),
            std::bit_cast<std::uint64_t>(R.ColorB),
            std::bit_cast<std::uint64_t>(R.X),
            std::bit_cast<std::uint64_t>(R.Y),
            std::bit_cast<std::uint64_t>(R.SpeedX),
            std::bit_cast<std::uint64_t>(R.SpeedY)};
}

void ExpectSame(const TParsed& Actual, const TParsed& Expected, const std::string& Where) {
    EXPECT_EQ(Actual.Status, Expected.Status) << Where;
    // The loop indexes both vectors by the size of Actual, so unequal sizes must stop here. The
    // assert leaves only this helper; the caller goes on with its next case.
    ASSERT_EQ(Actual.Records.size(), Expected.Records.size()) << Where;
    for (std::size_t Index = 0; Index < Actual.Records.size(); ++Index) {
        EXPECT_EQ(Bits(Actual.Records[Index]), Bits(Expected.Records[Index]))
            << Where << ", record " << Index;
    }
}

TParsed ParseWhole(std::string_view Text) {
    TParsed Result;
    Result.Status = ParseBallText(Text, [&](const TBallRecord& R) { Result.Records.push_back(R); });
    return Result;
}

// Feeds the text in pieces ending at the given offsets, stopping when the parser says so.
TParsed ParsePieces(std::string_view Text, const std::vector<std::size_t>& Cuts) {
    TParsed Result;
    TBallFileParser Parser([&](const TBallRecord& R) { Result.Records.push_back(R); });
    std::size_t Start = 0;
    bool Going = true;
    // Cuts must rise and stay within the text. A smaller cut would make Cut - Start wrap round,
    // and a start beyond the end makes substr throw.
    for (std::size_t Cut : Cuts) {
        // Once Feed has returned false, the && keeps it from being called again.
        Going = Going && Parser.Feed(Text.substr(Start, Cut - Start));
        Start = Cut;
    }
    // The rest after the last cut. With the text "20 0.3" and the single cut 2, the loop feeds
    // "20" and this feeds " 0.3".
    if (Going) {
        Parser.Feed(Text.substr(Start));
    }
    // The last token may have no separator after it, so only Finish can close it and settle the
    // status.
    Result.Status = Parser.Finish();
    return Result;
}

// The record that the text "20 0.3 1 1 0 0 -2 3 0.01 0" must give; most cases below are built from
// that text.
const TBallRecord Example{20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0};

struct TTextCase {
    const char* Name;
    std::string Text;
    TParsed Expected;
};

// Both the whole-text test and the cutting test run these cases. Bytes up to the space separate
// tokens, except 0x1a, which ends the text. DEL and bytes above 127 stay part of their token and
// spoil it. Records completed before an error are still expected.
std::vector<TTextCase> TextCases() {
    const std::string Record = "20 0.3 1 1 0 0 -2 3 0.01 0";
    // Brings integer tokens to their limit of 32 characters: a minus, 30 zeros and a 7 make 32 and
    // read as -7, while one zero more makes 33 and fails, although the value is the same.
    const std::string Zeros30 = std::string(30, '0');
    const TBallRecord Seven{-7, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Literals holding a zero byte carry the s suffix, or the string would end there. Literals are
    // split after a hex escape because the escape would otherwise swallow the digits that follow.
    return {
        {"empty", "", {}},
        {"blanks and control bytes only", " \t\r\n\x01\x1f \0"s, {}},
        {"one record", Record, {{Example}}},
        {"trailing line break adds nothing", Record + "\r\n", {{Example}}},
        {"leading blanks", "\n\n  \t" + Record, {{Example}}},
        {"separators of every low code",
         "20\x01"
         "0.3\x1f"
         "1\x00"
         "1\t0\v0\f-2\r3\x20"
         "0.01\x19"
         "0"s,
         {{Example}}},
        {"DEL is no separator",
         "20\x7f"
         "0.3 1 1 0 0 -2 3 0.01 0",
         {{}, TBallFileStatus::InvalidNumericInput}},
        {"two records on a line", Record + " " + Record, {{Example, Example}}},
        {"eleven values", Record + " 7\n", {{Example}, TBallFileStatus::ReadBeyondEnd}},
        {"cut short by the end", "20 0.3 1", {{}, TBallFileStatus::ReadBeyondEnd}},
        {"cut short by Ctrl+Z",
         Record + " 20 0.3\x1a 1 1 0 0 -2 3 0.01 0",
         {{Example}, TBallFileStatus::ReadBeyondEnd}},
        {"Ctrl+Z between records ends the text",
         Record + "\n\x1a"
                  "garbage",
         {{Example}}},
        {"Ctrl+Z glued to a token ends it",
         Record + "\x1a"
                  "5",
         {{Example}}},
        {"bad token after good records",
         Record + " " + Record + " 1 2 3 4,5 5 6 7 8 9 10",
         {{Example, Example}, TBallFileStatus::InvalidNumericInput}},
        {"bad token stops the reading",
         "1 x 1 1 1 1 1 1 1 1 2,",
         {{}, TBallFileStatus::InvalidNumericInput}},
        {"integer token of 32 characters", "-" + Zeros30 + "7 1 1 1 1 1 1 1 1 1", {{Seven}}},
        {"hex integer token of 32 characters",
         std::string("$").append(29, '0').append("FF 1 1 1 1 1 1 1 1 1"),
         {{TBallRecord{255, 1, 1, 1, 1, 1, 1, 1, 1, 1}}}},
        {"integer token of 33 characters",
         Record + " -" + Zeros30 + "07 1 1 1 1 1 1 1 1 1",
         {{Example}, TBallFileStatus::InvalidNumericInput}},
        {"real token of 64 characters",
         "20 +0.3" + std::string(59, '0') + "1 1 1 0 0 -2 3 0.01 0",
         {{Example}}},
        {"real token of 65 characters",
         Record + " 20 0.3" + std::string(61, '0') + "1 1 1 0 0 -2 3 0.01 0",
         {{Example}, TBallFileStatus::InvalidNumericInput}},
        {"a valid real of 72 characters is still too long",
         "20 0.3" + std::string(68, '0') + "1 1 1 0 0 -2 3 0.01 0",
         {{}, TBallFileStatus::InvalidNumericInput}},
        {"the limit is the integer's for the first value",
         Zeros30 + "020 0.3 1 1 0 0 -2 3 0.01 0",
         {{}, TBallFileStatus::InvalidNumericInput}},
        {"too long at the end of the text",
         Record + " " + Zeros30 + "000",
         {{Example}, TBallFileStatus::InvalidNumericInput}},
        {"too long before a Ctrl+Z",
         Record + " " + Zeros30 + "000\x1a",
         {{Example}, TBallFileStatus::InvalidNumericInput}},
        {"bytes above 127 are no separators",
         "20\xa0"
         "0.3 1 1 0 0 -2 3 0.01 0",
         {{}, TBallFileStatus::InvalidNumericInput}},
    };
}

TEST(BallFileParser, ReadsRecordsAndEndsAsTheTextSays) {
    for (const TTextCase& Case : TextCases()) {
        ExpectSame(ParseWhole(Case.Text), Case.Expected, Case.Name);
    }
}

// Wherever the blocks are cut, even inside a token, the records are the same.
TEST(BallFileParser, GivesTheSameRecordsWhereverTheBlocksAreCut) {
    for (const TTextCase& Case : TextCases()) {
        const std::string& Text = Case.Text;
        // The first and last cuts give an empty block before or after the text, which must not be
        // taken for its end.
        for (std::size_t Cut = 0; Cut <= Text.size(); ++Cut) {
            ExpectSame(ParsePieces(Text, {Cut}), Case.Expected,
                       std::string(Case.Name) + ", cut at " + std::to_string(Cut));
        }
        std::vector<std::size_t> EveryByte;
        // Cuts after each byte but the last, so each block holds one byte. An empty text gets no
        // cuts and is fed as one empty block.
        for (std::size_t Cut = 1; Cut < Text.size(); ++Cut) {
            EveryByte.push_back(Cut);
        }
        ExpectSame(ParsePieces(Text, EveryByte), Case.Expected,
                   std::string(Case.Name) + ", byte by byte");
    }
}

TEST(BallFileParser, AsksForNoMoreAfterCtrlZOrABadToken) {
    TBallFileParser AtCtrlZ([](const TBallRecord&) {});
    EXPECT_TRUE(AtCtrlZ.Feed("20 0.3 1 1 0 0 -2 3 0.01 0 "));
    EXPECT_FALSE(AtCtrlZ.Feed("\x1a 20 0.3"));
    // Text after the Ctrl+Z is dropped even in a later block. Were these values read, they would
    // leave a record unfinished and Finish would not report Complete.
    EXPECT_FALSE(AtCtrlZ.Feed("1 1 0 0 -2 3 0.01 0"));
    EXPECT_EQ(AtCtrlZ.Finish(), TBallFileStatus::Complete);

    TBallFileParser AtBadToken([](const TBallRecord&) {});
    // The blank after 0,3 closes the token, so the error is known within this same call.
    EXPECT_FALSE(AtBadToken.Feed("20 0,3 1"));
    EXPECT_EQ(AtBadToken.Finish(), TBallFileStatus::InvalidNumericInput);
}

TEST(BallFileParser, HandsEachRecordOverWhenItsTenthValueIsRead) {
    int Records = 0;
    TBallFileParser Parser([&](const TBallRecord&) { ++Records; });
    Parser.Feed("20 0.3 1 1 0 0 -2 3 0.01 0");
    EXPECT_EQ(Records, 0) << "the last token may still go on in the next block";
    // The leading blank closes the tenth value, which hands over the first record; the two values
    // after it open a second one.
    Parser.Feed(" 20 0.3");
    EXPECT_EQ(Records, 1);
    // Finish closes 0.3 as the second value of ten. The unfinished record is reported as an error
    // and not handed over.
    EXPECT_EQ(Parser.Finish(), TBallFileStatus::ReadBeyondEnd);
    EXPECT_EQ(Records, 1);
}

// LoadBallsFromFile throws these same codes and texts in its EInOutError, so a change here shows
// in the data file tests too.
TEST(BallFileParser, NamesItsErrors) {
    EXPECT_EQ(BallFileErrorCode(TBallFileStatus::InvalidNumericInput), 106);
    EXPECT_STREQ(BallFileErrorMessage(TBallFileStatus::InvalidNumericInput),
                 "Invalid numeric input");
    EXPECT_EQ(BallFileErrorCode(TBallFileStatus::ReadBeyondEnd), 100);
    EXPECT_STREQ(BallFileErrorMessage(TBallFileStatus::ReadBeyondEnd), "Read beyond end of file");
}

}  // namespace
