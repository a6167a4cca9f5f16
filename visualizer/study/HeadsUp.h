// The heads-up read-out: a translucent strip over the top of the visualizer with the
// counts, timings and totals of the world. A child widget, so the GL image under it is
// left as it is; mouse events pass through it to the click zones and the balls.
#pragma once

#include <QPainter>
#include <QStringList>
#include <QWidget>

#include "FrameStats.h"

namespace Study {

// The translucent rounded panel the read-out and the marks over the view are drawn on;
// leaves the painter antialiased, with no pen.
void PaintPanel(QPainter& Painter, const QRect& Area);
// Makes Overlay a see-through widget over the view that takes no mouse and no focus,
// written in the read-out's small fixed font.
void SetUpOverlay(QWidget& Overlay);

class THeadsUp : public QWidget {
    Q_OBJECT
public:
    explicit THeadsUp(QWidget* View);

    // Reads the world and the stats anew and repaints.
    void Refresh(const TFrameStats& Stats, bool Paused);
    // The items last shown, group by group: each group starts a row of its own and
    // flows on to further rows where the window is too narrow for it.
    const QList<QStringList>& Items() const { return Shown; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FitToView();
    QStringList Rows() const;

    QList<QStringList> Shown;
};

}  // namespace Study
