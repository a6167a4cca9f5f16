// What the user sees during a long frame: the busy cursor over every window and a
// notice over the middle of the visualizer. The notice is a window of its own, drawn
// without GL, so showing and painting it never touches the frame being drawn.
#pragma once

#include <QLabel>
#include <QPointer>

namespace LongFrame {

class TNotice {
public:
    // Shows the cursor, and the notice centred over Owner unless it is null.
    void Show(QWidget* Owner, const QString& Text);
    // Takes both away; nothing when they are not shown.
    void Hide();
    QWidget* Window() const { return Label; }

private:
    QPointer<QLabel> Label;
    bool CursorSet = false;
};

}  // namespace LongFrame
