#include "Interruption.h"

#include "FrameHook.h"

namespace Batch {

namespace {

volatile std::sig_atomic_t Noted = 0;

extern "C" void NoteSignal(int Signal) {
    Noted = Signal;
}

// Inside a frame pass: the pass ends at once; the run then finds the signal noted.
void LookIn() {
    if (Noted != 0) {
        throw BallEngine::EFrameAbandoned();
    }
}

}  // namespace

TInterruptionWatch::TInterruptionWatch() {
    Noted = 0;
    struct sigaction Action {};
    Action.sa_handler = NoteSignal;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGINT, &Action, &OldInterrupt);
    sigaction(SIGTERM, &Action, &OldTerminate);
    BallEngine::SetFrameHook(LookIn);
}

TInterruptionWatch::~TInterruptionWatch() {
    BallEngine::SetFrameHook(nullptr);
    sigaction(SIGINT, &OldInterrupt, nullptr);
    sigaction(SIGTERM, &OldTerminate, nullptr);
    Noted = 0;
}

bool TInterruptionWatch::Interrupted() {
    return Noted != 0;
}

void TInterruptionWatch::ThrowIfInterrupted() {
    if (Noted != 0) {
        throw EInterrupted(Noted);
    }
}

}  // namespace Batch
