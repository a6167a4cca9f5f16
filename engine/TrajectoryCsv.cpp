#include "TrajectoryCsv.h"

#include <charconv>

#include "BallEngine.h"

namespace BallEngine {

namespace {

// Rows are written out in blocks of about this many bytes.
constexpr std::size_t HeldBytes = 64 * 1024;

void Append(std::string& Line, auto Value) {
    char Buffer[32];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Line.append(Buffer, Result.ptr);
}

}  // namespace

const char* const TrajectoryHeader = "frame,ball,x,y,speed_x,speed_y";

TTrajectoryCsv::TTrajectoryCsv(const std::string& Path) {
    File.emplace(Path);
    Held = TrajectoryHeader;
    Held += '\n';
}

void TTrajectoryCsv::WriteFrame(std::int64_t Frame) {
    std::int32_t Place = 1;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next, ++Place) {
        Append(Held, Frame);
        Held += ',';
        Append(Held, Place);
        for (const double Value : {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY}) {
            Held += ',';
            Append(Held, Value);
        }
        Held += '\n';
        if (Held.size() >= HeldBytes) {
            Flush();
        }
    }
}

void TTrajectoryCsv::Commit() {
    Flush();
    File->Commit();
}

void TTrajectoryCsv::Flush() {
    File->Write(Held);
    Held.clear();
}

}  // namespace BallEngine
