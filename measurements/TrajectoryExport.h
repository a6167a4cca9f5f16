// The trajectories of the world's history as CSV: the rows of the batch mode's
// --trajectories (TrajectoryCsv.h) for every recorded frame, each computed again from the
// history's keyframes while the program's own world is set aside.
#pragma once

#include <QString>

namespace History {
class TTimeline;
}

namespace Measurements {

// Writes them to Path, replacing the file only when all of it was written; a progress
// dialog with Cancel comes up when it takes long. Returns false when the user cancelled:
// Path is then as it was. Throws ECsvWriteError (SeriesCsv.h), which names the file.
bool SaveRecordedTrajectories(const QString& Path, History::TTimeline& Timeline);

}  // namespace Measurements
