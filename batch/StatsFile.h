// The statistics file of the batch mode: a CSV with a header and one row per frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "WholeFile.h"
#include "WorldTotals.h"

namespace Batch {

// One row: the frame just run, the totals after it and the contacts found in it.
struct TStatsRow {
    std::int64_t Frame = 0;
    std::uint32_t Contacts = 0;
    std::int32_t CollisionCount = 0;
    BallEngine::TWorldTotals Totals;
};

// The header line, without its line break.
extern const char* const StatsHeader;

// A row as text, numbers in their shortest form that reads back exactly, with a point.
std::string StatsLine(const TStatsRow& Row);

// Writes the file row by row into a file that appears only whole (TWholeFile): Path keeps
// its old content until Commit, and for good when the file is dropped without it. Throws
// std::runtime_error naming the path when the file cannot be created or written.
class TStatsFile {
public:
    explicit TStatsFile(const std::string& Path);

    void Write(const TStatsRow& Row);
    // Writes out what is held, so that a full disk shows here; throws when that fails.
    void Finish();
    // Flushes the file to disk and gives it its name; throws when that fails.
    void Commit();

private:
    void Put(const std::string& Line);
    void Flush();
    template <typename Step>
    void Writing(Step&& Run);

    std::string Path;
    std::string Held;  // rows not yet written
    std::optional<BallEngine::TWholeFile> File;
};

}  // namespace Batch
