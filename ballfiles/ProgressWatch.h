// The progress of a long task on the GUI thread: after ProgressDelay an application-modal
// dialog with the task's text, a bar and Cancel; while it is up no timer of the program's
// windows fires and no other window takes input.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

class QProgressDialog;

namespace BallFiles {

// How long a task runs before its progress dialog appears; tests shorten it.
extern std::chrono::milliseconds ProgressDelay;

class THeldTimers;

class TProgressWatch {
public:
    explicit TProgressWatch(const QString& Text);
    TProgressWatch(const TProgressWatch&) = delete;
    TProgressWatch& operator=(const TProgressWatch&) = delete;
    ~TProgressWatch();

    // Done of Total are done: shows the dialog once the delay has passed, brings it up to
    // date and handles the events meanwhile. Returns whether to go on: false once the user
    // cancelled (Cancel, Escape or the close box).
    bool Report(std::uint64_t Done, std::uint64_t Total);

private:
    void ShowDialog();

    QString Text;
    QElapsedTimer Clock;
    QPointer<QProgressDialog> Dialog;
    std::unique_ptr<THeldTimers> Timers;
};

}  // namespace BallFiles
