/*
 * Builds CSV text and hands it in blocks to a file that appears only at Commit. Put gathers lines
 * in Held and flushes them once they reach the block size; Finish writes the rest while the run
 * can still fail without changing Path. Steps that touch the file go through Writing, which turns
 * EWholeFileError into a message with the path.
 */
#include "StatsFile.h"

#include <stdexcept>

#include "ShortestText.h"

namespace Batch {

using BallEngine::AppendShortest;

const char* const StatsHeader =
    "frame,balls,contacts,CollisionCount,kinetic_energy,momentum_x,momentum_y";

std::string StatsLine(const TStatsRow& Row) {
    std::string Line;
    AppendShortest(Line, Row.Frame);
    // The order of the values is that of StatsHeader, so the two must change together. The
    // integers are widened to 64 bits to fit one list.
    for (const std::int64_t Value : {std::int64_t{Row.Totals.Balls}, std::int64_t{Row.Contacts},
                                     std::int64_t{Row.CollisionCount}}) {
        Line += ',';
        AppendShortest(Line, Value);
    }
    for (const double Value :
         {Row.Totals.KineticEnergy, Row.Totals.MomentumX, Row.Totals.MomentumY}) {
        Line += ',';
        AppendShortest(Line, Value);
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
    if (Held.size() >= BallEngine::StreamBlockBytes) {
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
