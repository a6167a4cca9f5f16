// Ctrl+C (SIGINT) and a terminate request (SIGTERM) during a batch run: the signal is
// noted, the frame pass that runs is left at its next look-in (FrameHook.h) and the run
// ends without writing any of its files.
#pragma once

#include <csignal>
#include <stdexcept>

namespace Batch {

// The run was ended by Signal; the exit status is 128 + Signal, as a shell gives.
class EInterrupted : public std::runtime_error {
public:
    explicit EInterrupted(int Signal)
        : std::runtime_error("Interrupted; no file was written"), Signal(Signal) {}
    int Signal;
};

// While it lives, SIGINT and SIGTERM are noted instead of ending the process, and every
// frame pass is looked in on: once a signal has come the pass throws EFrameAbandoned.
// The old handlers come back after, and the hook is taken away.
class TInterruptionWatch {
public:
    TInterruptionWatch();
    TInterruptionWatch(const TInterruptionWatch&) = delete;
    TInterruptionWatch& operator=(const TInterruptionWatch&) = delete;
    ~TInterruptionWatch();

    // Whether a signal has come.
    static bool Interrupted();
    // Throws EInterrupted once a signal has come.
    static void ThrowIfInterrupted();

private:
    struct sigaction OldInterrupt {};
    struct sigaction OldTerminate {};
};

}  // namespace Batch
