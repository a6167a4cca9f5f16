/*
 * Projects the ball's centre and two points of its outline through a copy of the frame's camera,
 * and lays a square child widget round the result. Follow does the placing and decides between
 * showing and hiding; paintEvent only draws a circle into whatever square it was given. Device
 * pixels are turned into widget pixels in Follow alone.
 */
#include "SelectionRing.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Study {

namespace {

constexpr int RingWidth = 2;
constexpr int RingGap = 3;  // between the ball's outline and the ring

// Where the camera shows a point of the plane of the box, in device pixels from the
// top-left corner; false behind the eye.
bool Project(const TCamera& Camera, double X, double Y, double& PixelX, double& PixelY) {
    const double* M = Camera.ModelView;
    const double* P = Camera.Projection;
    double Eye[4];
    for (int Row = 0; Row < 4; ++Row) {
        // The matrices are stored column by column as GL returns them. The third column is left
        // out because z is 0 in the plane.
        Eye[Row] = M[Row] * X + M[4 + Row] * Y + M[12 + Row];
    }
    double Clip[4];
    for (int Row = 0; Row < 4; ++Row) {
        Clip[Row] =
            P[Row] * Eye[0] + P[4 + Row] * Eye[1] + P[8 + Row] * Eye[2] + P[12 + Row] * Eye[3];
    }
    // Dividing by a w of zero or less would give no point or a mirrored one; the negated test also
    // catches NaN.
    if (!(Clip[3] > 0)) {
        return false;
    }
    const int* Viewport = Camera.Viewport;
    PixelX = Viewport[0] + (Clip[0] / Clip[3] + 1) / 2 * Viewport[2];
    PixelY = Viewport[3] - (Clip[1] / Clip[3] + 1) / 2 * Viewport[3];
    return std::isfinite(PixelX) && std::isfinite(PixelY);
}

}  // namespace

TSelectionRing::TSelectionRing(QWidget* View) : QWidget(View) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void TSelectionRing::Follow(const BallEngine::TBall* Ball, const TCamera& Camera,
                            double PixelRatio) {
    double CentreX = 0, CentreY = 0, EdgeX = 0, EdgeY = 0, TopX = 0, TopY = 0;
    if (Ball == nullptr || !Project(Camera, Ball->X, Ball->Y, CentreX, CentreY) ||
        !Project(Camera, Ball->X + Ball->Radius, Ball->Y, EdgeX, EdgeY) ||
        !Project(Camera, Ball->X, Ball->Y + Ball->Radius, TopX, TopY)) {
        hide();
        return;
    }
    // Under a slanted view the ball's extent differs by direction, so the larger of the two is
    // used. 40 device pixels at a ratio of 2 give 20 + 3 + 2 = 25.
    const double Radius = std::max(std::hypot(EdgeX - CentreX, EdgeY - CentreY),
                                   std::hypot(TopX - CentreX, TopY - CentreY)) /
                              PixelRatio +
                          RingGap + RingWidth;
    const double Largest = 4.0 * std::max(parentWidget()->width(), parentWidget()->height());
    // Near the eye the projection can grow without bound; the limit, 3200 for a view of 800 by
    // 600, comes before the conversion to int.
    if (!(Radius < Largest)) {
        hide();
        return;
    }
    // The extra 2 * RingWidth leaves room for the pen, which paintEvent insets by RingWidth on
    // each side. A radius of 25 gives a side of 54 and an ellipse 50 wide.
    const int Side = static_cast<int>(std::ceil(2 * Radius)) + 2 * RingWidth;
    setGeometry(static_cast<int>(std::lround(CentreX / PixelRatio)) - Side / 2,
                static_cast<int>(std::lround(CentreY / PixelRatio)) - Side / 2, Side, Side);
    show();
    raise();
    update();
}

void TSelectionRing::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(QColor(255, 220, 0), RingWidth));
    Painter.setBrush(Qt::NoBrush);
    const int Inset = RingWidth;
    Painter.drawEllipse(rect().adjusted(Inset, Inset, -Inset, -Inset));
}

}  // namespace Study
