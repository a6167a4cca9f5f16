// What the user sees during a long frame: the busy cursor over every window and a
// notice in the middle of the visualizer, a child widget over the GL image as the
// read-out is. After Esc the notice stays, saying that the world is paused.
#pragma once

#include <QLabel>
#include <QPointer>

namespace LongFrame {

class TNoticeLabel;

class TNotice {
public:
    // Shows Text centred in Owner (nothing when Owner is null), and the busy cursor with
    // Busy.
    void Show(QWidget* Owner, const QString& Text, bool Busy);
    // Takes both away; nothing when they are not shown.
    void Hide();
    // The label shown, or null.
    QLabel* Shown() const;

private:
    QPointer<TNoticeLabel> Label;
    bool CursorSet = false;
};

}  // namespace LongFrame
