// The input filter of a long frame. Input for the program's windows is held, in the order
// given, and delivered once the frame has ended, as if it had come just after the frame.
// Esc, a click on an allowed button and the close box of a policed window also ask for
// the frame to be abandoned. A resize or an expose of the visualizer waits as well, so
// that a frame is drawn with one projection into one buffer. A file dragged onto a
// window is refused. Dialogs (a message box) work as usual.
#pragma once

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace LongFrame {

// One piece of input held during a long frame.
struct THeldInput {
    enum class TKind {
        Deliver,  // Event goes to Receiver
        Pause,    // Esc: the world is paused
        Close     // the close box of the window Receiver
    };
    TKind Kind;
    QPointer<QObject> Receiver;
    std::unique_ptr<QEvent> Event;  // a copy of the event; null unless Deliver
};

class TInputFilter : public QObject {
public:
    TInputFilter(std::vector<QPointer<QWidget>> Windows,
                 std::vector<QPointer<QAbstractButton>> Allowed, QWidget* Visualizer);

    bool eventFilter(QObject* Receiver, QEvent* Event) override;

    // A new frame: the ways out taken so far were for the frames before it.
    void FrameStarts() { Abandon = false; }
    // Whether the user has asked for the frame to be abandoned.
    bool AbandonAsked() const { return Abandon; }
    // The input held so far, in the order the user gave it; the filter holds no more.
    std::vector<THeldInput> TakeHeld();

private:
    bool IsPolicedWindow(const QWidget* Window) const;
    bool IsAllowed(const QWidget* Widget) const;
    bool IsViewChange(const QObject* Receiver, QEvent::Type Type) const;
    bool BelongsToADialog(const QObject* Receiver) const;
    bool Take(QWidget* Widget, QEvent* Event);
    bool AsksToAbandon(const QWidget* Widget, const QEvent* Event) const;
    void Hold(QObject* Receiver, const QEvent* Event);

    std::vector<QPointer<QWidget>> Windows;
    std::vector<QPointer<QAbstractButton>> Allowed;
    QPointer<QWidget> Visualizer;
    std::vector<THeldInput> Held;
    bool Abandon = false;
};

}  // namespace LongFrame
