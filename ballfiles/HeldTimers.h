// Holds the timers of the program's windows while a long task processes events.
#pragma once

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

class QWidget;

namespace BallFiles {

// While it lives, no timer that belongs to a window fires, except those of the window
// Exempt (a progress dialog). Each held timer that came due fires once when the hold
// ends, as after any handler that kept the event loop waiting. The timers keep running
// meanwhile: their intervals and states are not touched.
class THeldTimers : public QObject {
public:
    explicit THeldTimers(const QWidget* Exempt);
    ~THeldTimers() override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool BelongsToAHeldWindow(const QObject* Object) const;

    const QWidget* Exempt;
    std::vector<std::pair<QPointer<QObject>, int>> Due;  // receiver and timer id
};

}  // namespace BallFiles
