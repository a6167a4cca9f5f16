// The input filter of a long frame: over the policed windows it takes Esc, a click on
// an allowed button and the close box as actions that abandon the frame, and refuses
// every other input. Any other window of the program (the Measurements window, say)
// takes no input at all until the frame ends; dialogs (a message box) work as usual.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace LongFrame {

struct TAction {
    enum class TKind { Escape, Click, Close };
    TKind Kind;
    QPointer<QWidget> Target;  // the button clicked or the window closed
};

class TInputFilter : public QObject {
public:
    TInputFilter(std::vector<QPointer<QWidget>> Windows,
                 std::vector<QPointer<QAbstractButton>> Allowed, QWidget* Notice);

    bool eventFilter(QObject* Receiver, QEvent* Event) override;

    // The actions taken so far, in the order the user made them.
    const std::vector<TAction>& Actions() const { return Taken; }

private:
    bool Polices(const QWidget* Widget) const;
    bool IsPolicedWindow(const QWidget* Window) const;
    bool IsAllowed(const QWidget* Widget) const;
    bool Take(QWidget* Widget, QEvent* Event);

    std::vector<QPointer<QWidget>> Windows;
    std::vector<QPointer<QAbstractButton>> Allowed;
    QPointer<QWidget> Notice;
    std::vector<TAction> Taken;
};

}  // namespace LongFrame
