#include "StatsFile.h"

#include <charconv>
#include <stdexcept>

namespace Batch {

namespace {

// Rows are written out in blocks of about this many bytes.
constexpr std::size_t HeldBytes = 64 * 1024;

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
    Writing([this] { File.emplace(this->Path); });
    Put(StatsHeader);
}

void TStatsFile::Write(const TStatsRow& Row) {
    Put(StatsLine(Row));
}

void TStatsFile::Finish() {
    Flush();
}

void TStatsFile::Commit() {
    Flush();
    Writing([this] { File->Commit(); });
}

void TStatsFile::Put(const std::string& Line) {
    Held += Line;
    Held += '\n';
    if (Held.size() >= HeldBytes) {
        Flush();
    }
}

void TStatsFile::Flush() {
    Writing([this] { File->Write(Held); });
    Held.clear();
}

template <typename Step>
void TStatsFile::Writing(Step&& Run) {
    try {
        Run();
    } catch (const BallEngine::EWholeFileError& Error) {
        throw std::runtime_error("Cannot write the statistics file \"" + Path + "\" (" +
                                 BallEngine::ErrnoText(Error.Errno) + ")");
    }
}

}  // namespace Batch
