// Trajectories as CSV: a header line, then one row per ball per frame written (the
// frame, the ball's place in the list, newest first from 1, its centre and its speed),
// numbers with a point in their shortest form that reads back to the same bits. Rows
// go out in blocks, so a file of any length takes little memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "WholeFile.h"

namespace BallEngine {

// The header line, without its line break.
extern const char* const TrajectoryHeader;

// Streams the rows into a file that appears only whole (TWholeFile): Path keeps its old
// content until Commit, and for good when the writer is dropped without it. Throws
// EWholeFileError.
class TTrajectoryCsv {
public:
    explicit TTrajectoryCsv(const std::string& Path);

    // A row for every ball of the list as it is now, at Frame.
    void WriteFrame(std::int64_t Frame);
    // Writes out what is held, so that a full disk shows before anything is named.
    void Flush();
    // Writes out what is held, flushes the file to disk and gives it its name.
    void Commit();

private:
    std::string Held;  // rows not yet written
    std::optional<TWholeFile> File;
};

}  // namespace BallEngine
