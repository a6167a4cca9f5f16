#include "HeldTimers.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

namespace BallFiles {

THeldTimers::THeldTimers(const QWidget* Exempt) : Exempt(Exempt) {
    QCoreApplication::instance()->installEventFilter(this);
}

THeldTimers::~THeldTimers() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (const auto& [Receiver, TimerId] : Due) {
        if (!Receiver.isNull()) {
            QCoreApplication::postEvent(Receiver.data(), new QTimerEvent(TimerId));
        }
    }
}

// A timer belongs to the window of the nearest widget among its owners; one that no
// widget owns (Qt's own, a free single shot) is not held.
bool THeldTimers::BelongsToAHeldWindow(const QObject* Object) const {
    for (; Object != nullptr; Object = Object->parent()) {
        if (Object->isWidgetType()) {
            return static_cast<const QWidget*>(Object)->window() != Exempt;
        }
    }
    return false;
}

bool THeldTimers::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Timer || !BelongsToAHeldWindow(Watched)) {
        return false;
    }
    const int TimerId = static_cast<QTimerEvent*>(Event)->timerId();
    const auto Entry = std::make_pair(QPointer<QObject>(Watched), TimerId);
    if (std::find(Due.begin(), Due.end(), Entry) == Due.end()) {
        Due.push_back(Entry);
    }
    return true;
}

}  // namespace BallFiles
