// The timeline strip of the visualizer: a small tool window of its own, the width of the
// view, placed just below it and following it when it moves or changes size, that L
// shows and hides. Being a window of its own, it leaves the view's GL image, its size
// and its pixels exactly as they are.
#pragma once

#include <QAction>
#include <QWidget>

class TForm1;

namespace Ui {
class TTimelineStrip;
}

namespace Timeline {

class TTimelineBar;

class TTimelineStrip : public QWidget {
    Q_OBJECT
public:
    // Owned by View, whose L key it installs.
    explicit TTimelineStrip(TForm1* View);
    ~TTimelineStrip() override;

    void Toggle();
    // "Timeline" with its key and a check mark while shown, for a menu.
    QAction* MenuEntry() const { return Entry; }
    TTimelineBar* Bar() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void PlaceBelowView();

    TForm1* View;
    Ui::TTimelineStrip* Layout;
    QAction* Entry;
};

}  // namespace Timeline
