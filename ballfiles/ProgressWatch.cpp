/*
 * Shows a long task's progress from within the task itself, which calls Report again and again and
 * stops when it returns false. Until the delay has passed, Report only checks the clock; then it
 * makes the dialog and the timer hold, and each call runs pending events.
 */
#include "ProgressWatch.h"

#include <QApplication>
#include <QProgressDialog>

#include <algorithm>

#include "HeldTimers.h"
#include "Shell.h"

namespace BallFiles {

std::chrono::milliseconds ProgressDelay{500};

namespace {
constexpr int ProgressSteps = 1000;
constexpr int DialogWidth = 360;  // room around the label and the bar
}  // namespace

TProgressWatch::TProgressWatch(const QString& Text) : Text(Text) {
    Clock.start();
}

TProgressWatch::~TProgressWatch() {
    // The hold goes first, since it keeps a plain pointer to the dialog as its exempt window.
    Timers.reset();
    delete Dialog.data();
}

bool TProgressWatch::Report(std::uint64_t Done, std::uint64_t Total) {
    if (Dialog.isNull()) {
        if (std::chrono::milliseconds(Clock.elapsed()) < ProgressDelay) {
            return true;
        }
        ShowDialog();
    }
    // At least 1, so an empty task does not divide by zero, and at least Done, so the bar stays
    // within 1000: 300 of 1200 gives 250.
    const std::uint64_t Size = std::max({Total, Done, std::uint64_t{1}});
    Dialog->setValue(static_cast<int>(Done * ProgressSteps / Size));
    QCoreApplication::processEvents();
    // Escape or the close box may hide the dialog: that is a Cancel too.
    return !Dialog.isNull() && !Dialog->wasCanceled() && Dialog->isVisible();
}

void TProgressWatch::ShowDialog() {
    Dialog = new QProgressDialog(Text, QStringLiteral("Cancel"), 0, ProgressSteps,
                                 QApplication::activeWindow());
    Dialog->setWindowTitle(Shell::ApplicationTitle());
    Dialog->setWindowModality(Qt::ApplicationModal);
    // With auto reset and auto close, reaching the last step would hide the dialog, which Report
    // takes as a Cancel.
    Dialog->setAutoReset(false);
    Dialog->setAutoClose(false);
    Dialog->setMinimumDuration(0);
    Dialog->setMinimumWidth(DialogWidth);
    Timers = std::make_unique<THeldTimers>(Dialog.data());
    Dialog->show();
}

}  // namespace BallFiles
