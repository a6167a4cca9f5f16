// Runs the real executable with arguments and no display, and collects what it wrote.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace BatchTesting {

struct TRun {
    int Status = -1;  // the exit status, 128 + the signal when a signal ended it
    std::string Output;
    std::string Errors;
};

// Variables set in the program's environment: name, value.
using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// Runs the program in Folder with DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset, then
// the variables of Environment set, standard output and standard error each to a file of
// its own. A FileSizeLimit other than 0 limits the size of every file it writes to that
// many bytes.
TRun RunWithoutDisplay(const std::vector<std::string>& Arguments, const std::string& Folder,
                       unsigned long FileSizeLimit = 0, const TEnvironment& Environment = {});

// A run started and not yet waited for.
struct TStarted {
    int Process = -1;
    std::string Folder;
};

// RunWithoutDisplay in two steps: the program started, then its end waited for.
TStarted StartWithoutDisplay(const std::vector<std::string>& Arguments, const std::string& Folder);
TRun WaitForEnd(const TStarted& Started);

// The same with all three standard streams on a terminal; Output gets what it showed.
TRun RunOnTerminal(const std::vector<std::string>& Arguments, const std::string& Folder);

}  // namespace BatchTesting
