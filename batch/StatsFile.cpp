#include "StatsFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace Batch {

namespace {

void Append(std::string& Line, auto Value) {
    char Buffer[32];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Line.append(Buffer, Result.ptr);
}

}  // namespace

const char* const StatsHeader =
    "frame,balls,contacts,CollisionCount,kinetic_energy,momentum_x,momentum_y";

std::string StatsLine(const TStatsRow& Row) {
    std::string Line;
    Append(Line, Row.Frame);
    for (const std::int64_t Value : {std::int64_t{Row.Totals.Balls}, std::int64_t{Row.Contacts},
                                     std::int64_t{Row.CollisionCount}}) {
        Line += ',';
        Append(Line, Value);
    }
    for (const double Value :
         {Row.Totals.KineticEnergy, Row.Totals.MomentumX, Row.Totals.MomentumY}) {
        Line += ',';
        Append(Line, Value);
    }
    return Line;
}

TStatsFile::TStatsFile(const std::string& Path) : Path(Path) {
    File = std::fopen(Path.c_str(), "we");
    if (File == nullptr) {
        Fail(errno);
    }
    Put(StatsHeader);
}

TStatsFile::~TStatsFile() {
    if (File != nullptr) {
        std::fclose(File);
    }
}

void TStatsFile::Write(const TStatsRow& Row) {
    Put(StatsLine(Row));
}

void TStatsFile::Close() {
    std::FILE* Closing = File;
    File = nullptr;
    if (std::fclose(Closing) != 0) {
        Fail(errno);
    }
}

void TStatsFile::Put(const std::string& Line) {
    if (std::fputs(Line.c_str(), File) == EOF || std::fputc('\n', File) == EOF) {
        Fail(errno);
    }
}

void TStatsFile::Fail(int Errno) const {
    const char* Reason = strerrordesc_np(Errno);
    throw std::runtime_error("Cannot write the statistics file \"" + Path + "\" (" +
                             (Reason != nullptr ? Reason : "error " + std::to_string(Errno)) + ")");
}

}  // namespace Batch
