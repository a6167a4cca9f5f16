// The statistics file of the batch mode: a CSV with a header and one row per frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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

// Writes the file row by row. Throws std::runtime_error naming the path when it cannot be
// created or written.
class TStatsFile {
public:
    explicit TStatsFile(const std::string& Path);
    TStatsFile(const TStatsFile&) = delete;
    TStatsFile& operator=(const TStatsFile&) = delete;
    ~TStatsFile();

    void Write(const TStatsRow& Row);
    // Flushes and closes the file; throws when that fails.
    void Close();

private:
    void Put(const std::string& Line);
    [[noreturn]] void Fail(int Errno) const;

    std::string Path;
    std::FILE* File = nullptr;
};

}  // namespace Batch
