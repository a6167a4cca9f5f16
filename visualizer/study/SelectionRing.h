// The ring round the selected ball: a child widget over the view, so the GL image under
// it is left as it is; mouse events pass through it.
#pragma once

#include <QWidget>

#include "BallEngine.h"
#include "Camera.h"

namespace Study {

class TSelectionRing : public QWidget {
    Q_OBJECT
public:
    explicit TSelectionRing(QWidget* View);

    // Puts the ring round the ball as the camera shows it, in the view's device pixels
    // PixelRatio to a widget pixel; hides it when there is no ball.
    void Follow(const BallEngine::TBall* Ball, const TCamera& Camera, double PixelRatio);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

}  // namespace Study
