/*
 * Extends the stock horizontal slider with a row of small triangles under the handle and with a
 * press that jumps to the pointer. Painting and pressing share one geometry, taken from the
 * current style: PositionOf turns a value into a pixel and ValueAt turns a pixel back into a
 * value.
 */
#include "MarkedSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionSlider>

#include <limits>

namespace Timeline {

namespace {
const QColor MarkColour(230, 120, 20);
}  // namespace

TMarkedSlider::TMarkedSlider(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {}

void TMarkedSlider::SetMarks(std::vector<int> Values) {
    // The same marks again cost no repaint, which matters to a caller that sets them on a timer.
    if (Values == MarkValues) {
        return;
    }
    MarkValues = std::move(Values);
    update();
}

// Room for the marks below the handle.
QSize TMarkedSlider::sizeHint() const {
    // A style that centres the handle vertically leaves half of the extra 10 pixels below it, just
    // enough for one row of marks.
    return QSlider::sizeHint() + QSize(0, 2 * MarkHeight);
}

QSize TMarkedSlider::minimumSizeHint() const {
    return QSlider::minimumSizeHint() + QSize(0, 2 * MarkHeight);
}

QRect TMarkedSlider::Part(QStyle::SubControl Control) const {
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    return style()->subControlRect(QStyle::CC_Slider, &Option, Control, this);
}

// The style places the handle's left edge at the groove's left plus its share of the
// groove's free length.
int TMarkedSlider::PositionOf(int Value) const {
    const QRect Groove = Part(QStyle::SC_SliderGroove);
    const QRect Handle = Part(QStyle::SC_SliderHandle);
    // With a groove of 200 pixels from 0, a handle 20 wide and a range of 0 to 100, value 50 lies
    // at 0 + 10 + 90 = 100.
    return Groove.left() + Handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), Value,
                                           Groove.width() - Handle.width());
}

int TMarkedSlider::ValueAt(int X) const {
    const QRect Groove = Part(QStyle::SC_SliderGroove);
    const QRect Handle = Part(QStyle::SC_SliderHandle);
    // The inverse of PositionOf: in its example, pixel 100 gives 100 - 0 - 10 = 90 of 180 free
    // pixels, so value 50. A pixel beyond either end gives the minimum or maximum.
    return QStyle::sliderValueFromPosition(minimum(), maximum(),
                                           X - Groove.left() - Handle.width() / 2,
                                           Groove.width() - Handle.width());
}

void TMarkedSlider::paintEvent(QPaintEvent* Event) {
    QSlider::paintEvent(Event);
    if (MarkValues.empty()) {
        return;
    }
    const int Top = Part(QStyle::SC_SliderHandle).bottom() + 1;
    QPainter Painter(this);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(isEnabled() ? MarkColour
                                 : palette().color(QPalette::Disabled, QPalette::Text));
    // Marks closer than a pixel are one mark.
    int Drawn = std::numeric_limits<int>::min();
    for (const int Value : MarkValues) {
        if (Value < minimum() || Value > maximum()) {
            continue;
        }
        const int X = PositionOf(Value);
        // Only the last drawn pixel is compared, so the values must come in ascending order for
        // this to catch the duplicates.
        if (X == Drawn) {
            continue;
        }
        Drawn = X;
        Painter.drawPolygon(QPolygon({QPoint(X, Top), QPoint(X - 3, Top + MarkHeight - 1),
                                      QPoint(X + 3, Top + MarkHeight - 1)}));
    }
}

void TMarkedSlider::mousePressEvent(QMouseEvent* Event) {
    const QPoint At = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton && !Part(QStyle::SC_SliderHandle).contains(At)) {
        // The value is set before the base class sees the press: it then looks for the handle at
        // its new place, and a press on the handle starts a drag.
        setValue(ValueAt(At.x()));
    }
    QSlider::mousePressEvent(Event);
}

}  // namespace Timeline
