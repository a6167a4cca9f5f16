// The program's command line: a ball file to open in the windows, or the batch mode and
// its options; --help and --version. Read with no application object, so that the batch
// mode, the help and the errors need no display.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "BatchRun.h"

namespace CommandLine {

enum class TMode {
    Windows,   // the two windows, with File opened once they are up
    Batch,     // no windows: Batch holds the run
    Help,      // Text goes to standard output, exit status 0
    Version,   // the same
    Examples,  // the same: the list of the example scenes
    Error,     // Text goes to standard error, exit status 2
};

struct TRequest {
    TMode Mode = TMode::Windows;
    QString File;  // empty: no file; a ball file, a scene file or an example
    bool Paused = false;
    std::int64_t HistoryMiB = 512;  // memory kept for going back; 0 keeps none
    bool FastDrawing = false;       // --drawing fast: the balls drawn by worker contexts
    Batch::TBatchOptions Batch;     // its Physics also for the windows
    QString Text;
};

// The most memory --history-memory takes (1 TiB).
constexpr std::int64_t MaxHistoryMiB = std::int64_t{1} << 20;

// The largest side --size takes; the offscreen renderer may allow less.
constexpr std::int64_t MaxViewSize = 16384;
// The largest --every: a frame rate above one frame in a million milliseconds.
constexpr std::int64_t MaxEvery = 1000000;

// Arguments as main gets them, the program first. The toolkit's own options ("-platform
// xcb", "-style fusion", "-display :0") are passed over: the application object of the
// windows takes them, and the batch, which has no display, has no use for them.
TRequest Parse(const QStringList& Arguments);

// The exit status of a request that ends before any window or batch run.
int ExitStatus(TMode Mode);

// A real written with a point whatever the locale: [+|-] digits [. digits] [e [+|-] digits],
// within the range of a 64-bit float.
std::optional<double> ParseReal(const QString& Text);
// A whole number of 0 or more, in decimal.
std::optional<std::int64_t> ParseCount(const QString& Text);

}  // namespace CommandLine
