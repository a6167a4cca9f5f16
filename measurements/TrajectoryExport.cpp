/*
 * Writes the recorded frames to a CSV file one at a time while reporting progress. The result
 * tells a finished export from a stopped one, and a failed write is thrown as ECsvWriteError.
 */
#include "TrajectoryExport.h"

#include <cstdint>

#include "FileName.h"
#include "ProgressWatch.h"
#include "SeriesCsv.h"
#include "Timeline.h"
#include "TrajectoryCsv.h"
#include "WholeFile.h"

namespace Measurements {

bool SaveRecordedTrajectories(const QString& Path, History::TTimeline& Timeline) {
    try {
        BallEngine::TTrajectoryCsv File(Shell::FileNameBytes(Path));
        const std::int64_t First = Timeline.First();
        // Both ends count: frames 5 to 9 are 5 frames.
        const auto Frames = static_cast<std::uint64_t>(Timeline.Last() - First + 1);
        BallFiles::TProgressWatch Watch(QStringLiteral("Writing the trajectories of %1 frames…")
                                            .arg(static_cast<qulonglong>(Frames)));
        const bool Whole = Timeline.VisitFrames([&](std::int64_t Frame) {
            File.WriteFrame(Frame);
            // The watch's answer decides whether the visit goes on.
            return Watch.Report(static_cast<std::uint64_t>(Frame - First + 1), Frames);
        });
        if (!Whole) {
            // Leaves without Commit, so a stopped export does not put a partial file in place.
            return false;
        }
        File.Commit();
        return true;
    } catch (const BallEngine::EWholeFileError& Error) {
        throw ECsvWriteError(QStringLiteral("Could not write '%1': %2")
                                 .arg(Path, QString::fromStdString(Error.what()))
                                 .toStdString());
    }
}

}  // namespace Measurements
