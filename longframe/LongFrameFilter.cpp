#include "LongFrameFilter.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace LongFrame {

namespace {

bool IsInput(QEvent::Type Type) {
    switch (Type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::HoverMove:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

TInputFilter::TInputFilter(std::vector<QPointer<QWidget>> Windows,
                           std::vector<QPointer<QAbstractButton>> Allowed, QWidget* Notice)
    : Windows(std::move(Windows)), Allowed(std::move(Allowed)), Notice(Notice) {}

bool TInputFilter::IsPolicedWindow(const QWidget* Window) const {
    return Window == Notice ||
           std::any_of(Windows.begin(), Windows.end(),
                       [Window](const QPointer<QWidget>& Policed) { return Policed == Window; });
}

bool TInputFilter::Polices(const QWidget* Widget) const {
    const QWidget* Window = Widget->window();
    return IsPolicedWindow(Window) || qobject_cast<const QDialog*>(Window) == nullptr;
}

bool TInputFilter::IsAllowed(const QWidget* Widget) const {
    return Widget->isEnabled() && std::any_of(Allowed.begin(), Allowed.end(),
                                              [Widget](const QPointer<QAbstractButton>& Button) {
                                                  return Button == Widget;
                                              });
}

// Input reaches a window object first and its widgets after; it is judged at the
// widget, where the button and the window it is meant for are known.
bool TInputFilter::eventFilter(QObject* Receiver, QEvent* Event) {
    if (!IsInput(Event->type()) || !Receiver->isWidgetType()) {
        return false;
    }
    auto* Widget = static_cast<QWidget*>(Receiver);
    if (!Polices(Widget)) {
        return false;
    }
    if (!IsPolicedWindow(Widget->window())) {
        // Refused outright, its close box too.
        if (Event->type() == QEvent::Close) {
            Event->ignore();
        }
        return true;
    }
    return Take(Widget, Event);
}

bool TInputFilter::Take(QWidget* Widget, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::KeyPress: {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            if (Key->key() == Qt::Key_Escape) {
                Taken.push_back({TAction::TKind::Escape, Widget});
            } else if (Key->key() == Qt::Key_Space && !Key->isAutoRepeat() && IsAllowed(Widget)) {
                Taken.push_back({TAction::TKind::Click, Widget});
            }
            break;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton && IsAllowed(Widget)) {
                Taken.push_back({TAction::TKind::Click, Widget});
            }
            break;
        case QEvent::Close:
            // Refused or taken, the window stays open for now; the close runs after the
            // frame.
            Event->ignore();
            if (Widget->isWindow() && Widget != Notice) {
                Taken.push_back({TAction::TKind::Close, Widget});
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace LongFrame
