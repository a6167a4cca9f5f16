// The text form of the ball data file, apart from the file itself: a reader of ten-value
// records (one integer, nine reals) fed with the file's bytes in blocks of any size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace BallEngine {

// One record of the data file, in file order.
struct TBallRecord {
    std::int32_t Polygons;
    double Radius;
    double Weight;
    double ColorR;
    double ColorG;
    double ColorB;
    double X;
    double Y;
    double SpeedX;
    double SpeedY;
};

// How a parse ended. Complete: the end of the text (or a Ctrl+Z byte) came between records.
enum class TBallFileStatus {
    Complete,
    InvalidNumericInput,  // a token that is not of its value's form
    ReadBeyondEnd,        // the text ended inside a record
};

// The run-time error code of a status that is not Complete (106 or 100).
int BallFileErrorCode(TBallFileStatus Status);
// Its message ("Invalid numeric input", "Read beyond end of file").
const char* BallFileErrorMessage(TBallFileStatus Status);

// The longest integer and real token; a longer one is not of its value's form.
inline constexpr std::size_t MaxIntegerToken = 32;
inline constexpr std::size_t MaxRealToken = 64;

// Single-token conversions. Each takes the whole token and returns nothing when the token
// is not of the value's form.
//  Integer: [+|-] then decimal digits within the signed 32-bit range, or one of "$", "x",
//  "X", "0x", "0X" and hexadecimal digits of at most 32 bits, read as two's complement.
//  Real: [+|-] digits ["." digits] [("e"|"E") [+|-] digits], "." always the separator; the
//  digits around "." may be missing (but not both missing without a "."); the exponent
//  needs a digit. Beyond the double range reads as an infinity, below it as zero.
std::optional<std::int32_t> ParseIntegerToken(std::string_view Token);
std::optional<double> ParseRealToken(std::string_view Token);

using TBallRecordSink = std::function<void(const TBallRecord&)>;

// Reads records from text fed in blocks. Tokens are runs of bytes above code 32; the
// bytes of code 32 or less separate them, and a byte 26 ends the text wherever it stands.
// Every complete record goes to the sink as soon as its tenth value is read. A record cut
// short by the end of the text, or a bad token (one longer than its value's limit too),
// ends the parse: that record is dropped.
class TBallFileParser {
public:
    explicit TBallFileParser(TBallRecordSink Sink);

    // Reads the next block. Returns false once the parse has ended (a bad token or a
    // Ctrl+Z byte): the caller feeds nothing more and calls Finish.
    bool Feed(std::string_view Block);
    // Marks the end of the text and tells how the parse ended.
    TBallFileStatus Finish();

private:
    void TakeToken(std::string_view Token);
    void EndOfText();
    void Fail();
    std::size_t TokenLimit() const;

    TBallRecordSink Sink;
    TBallRecord Record{};
    int ValueIndex = 0;  // which of the record's ten values comes next
    bool Ended = false;
    TBallFileStatus Status = TBallFileStatus::Complete;
    // A token that runs on past the end of the block fed so far.
    std::array<char, MaxRealToken> Pending{};
    std::size_t PendingLength = 0;
    bool InToken = false;
};

// Parses a whole text at once.
TBallFileStatus ParseBallText(std::string_view Text, const TBallRecordSink& Sink);

}  // namespace BallEngine
