#include "LongFrameFilter.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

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

bool IsDragAndDrop(QEvent::Type Type) {
    return Type == QEvent::DragEnter || Type == QEvent::DragMove || Type == QEvent::DragLeave ||
           Type == QEvent::Drop;
}

bool IsEscape(const QEvent* Event) {
    return (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) &&
           static_cast<const QKeyEvent*>(Event)->key() == Qt::Key_Escape;
}

}  // namespace

TInputFilter::TInputFilter(std::vector<QPointer<QWidget>> Windows,
                           std::vector<QPointer<QAbstractButton>> Allowed, QWidget* Visualizer)
    : Windows(std::move(Windows)), Allowed(std::move(Allowed)), Visualizer(Visualizer) {}

std::vector<THeldInput> TInputFilter::TakeHeld() {
    std::vector<THeldInput> Taken;
    Taken.swap(Held);
    return Taken;
}

bool TInputFilter::IsPolicedWindow(const QWidget* Window) const {
    return std::any_of(Windows.begin(), Windows.end(),
                       [Window](const QPointer<QWidget>& Policed) { return Policed == Window; });
}

bool TInputFilter::IsAllowed(const QWidget* Widget) const {
    return Widget->isEnabled() && std::any_of(Allowed.begin(), Allowed.end(),
                                              [Widget](const QPointer<QAbstractButton>& Button) {
                                                  return Button == Widget;
                                              });
}

// A new size or an expose of the visualizer, at the widget or at its native window.
bool TInputFilter::IsViewChange(const QObject* Receiver, QEvent::Type Type) const {
    if (Visualizer == nullptr || (Type != QEvent::Resize && Type != QEvent::Expose)) {
        return false;
    }
    return Receiver == Visualizer.data() ||
           (Visualizer->window() == Visualizer.data() && Receiver->isWindowType() &&
            Receiver == Visualizer->windowHandle());
}

// A shortcut belongs to the window of the widget it was made for.
bool TInputFilter::BelongsToADialog(const QObject* Receiver) const {
    for (const QObject* Owner = Receiver; Owner != nullptr; Owner = Owner->parent()) {
        if (Owner->isWidgetType()) {
            const QWidget* Window = static_cast<const QWidget*>(Owner)->window();
            return qobject_cast<const QDialog*>(Window) != nullptr && !IsPolicedWindow(Window);
        }
    }
    return false;
}

// Input reaches a window object first and its widgets after; it is judged at the
// widget, where the button and the window it is meant for are known. A shortcut goes to
// its own object.
bool TInputFilter::eventFilter(QObject* Receiver, QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (IsViewChange(Receiver, Type)) {
        Hold(Receiver, Event);
        return true;
    }
    if (!IsInput(Type) || (!Receiver->isWidgetType() && Type != QEvent::Shortcut)) {
        return false;
    }
    if (BelongsToADialog(Receiver)) {
        return false;
    }
    if (!Receiver->isWidgetType()) {
        Hold(Receiver, Event);
        return true;
    }
    return Take(static_cast<QWidget*>(Receiver), Event);
}

bool TInputFilter::Take(QWidget* Widget, QEvent* Event) {
    if (IsEscape(Event)) {
        if (Event->type() == QEvent::KeyPress) {
            Held.push_back({THeldInput::TKind::Pause, Widget, nullptr});
            Abandon = true;
        }
        return true;
    }
    if (IsDragAndDrop(Event->type())) {
        // Refused, not held: what a drag carries lives only as long as the drag.
        Event->ignore();
        return true;
    }
    if (Event->type() == QEvent::Close) {
        // The window stays open for now; its close runs after the frame.
        Event->ignore();
        if (Widget->isWindow()) {
            Held.push_back({THeldInput::TKind::Close, Widget, nullptr});
            Abandon = Abandon || IsPolicedWindow(Widget);
        }
        return true;
    }
    Abandon = Abandon || AsksToAbandon(Widget, Event);
    Hold(Widget, Event);
    return true;
}

// A press of the left button, or of Space, on an allowed button.
bool TInputFilter::AsksToAbandon(const QWidget* Widget, const QEvent* Event) const {
    if (!IsAllowed(Widget)) {
        return false;
    }
    if (Event->type() == QEvent::MouseButtonPress) {
        return static_cast<const QMouseEvent*>(Event)->button() == Qt::LeftButton;
    }
    if (Event->type() == QEvent::KeyPress) {
        const auto* Key = static_cast<const QKeyEvent*>(Event);
        return Key->key() == Qt::Key_Space && !Key->isAutoRepeat();
    }
    return false;
}

void TInputFilter::Hold(QObject* Receiver, const QEvent* Event) {
    Held.push_back({THeldInput::TKind::Deliver, Receiver, std::unique_ptr<QEvent>(Event->clone())});
}

}  // namespace LongFrame
