#include "ControlWidgets.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QStylePainter>

TLabel::TLabel(QWidget* Parent) : QLabel(Parent) {}

void TLabel::SetCaption(const QString& Caption) {
    setText(Caption);
    FitToCaption();
}

namespace {

// A caption keeps clear of its group's frame; a number too long for the room left is
// drawn smaller, down to this size, rather than cut off.
constexpr int ParentFrameMargin = 2;
constexpr int SmallestCaptionPixelSize = 7;

}  // namespace

void TLabel::FitToCaption() {
    if (parentWidget() == nullptr) {
        resize(sizeHint());
        return;
    }
    setFont(parentWidget()->font());  // the full size again, after an earlier long caption
    resize(sizeHint());
    const int FullHeight = height();
    const int Room = parentWidget()->width() - ParentFrameMargin - x();
    QFont Smaller = font();
    int PixelSize = QFontInfo(Smaller).pixelSize();
    while (width() > Room && PixelSize > SmallestCaptionPixelSize) {
        Smaller.setPixelSize(--PixelSize);
        setFont(Smaller);
        // The smaller caption stays centred on its row.
        resize(sizeHint().width(), FullHeight);
    }
}

void TLabel::mousePressEvent(QMouseEvent* Event) {
    Pressed = Event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(Event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* Event) {
    const bool Clicked = Pressed && Event->button() == Qt::LeftButton &&
                         rect().contains(Event->position().toPoint());
    Pressed = false;
    QLabel::mouseReleaseEvent(Event);
    if (Clicked) {
        emit Click();
    }
}

TTrackBar::TTrackBar(QWidget* Parent) : QSlider(Qt::Horizontal, Parent) {
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(2);
}

void TTrackBar::paintEvent(QPaintEvent*) {
    // The ticks are drawn on their own: drawn together with the groove, they can take
    // the colour of the groove's filled part.
    QStylePainter Painter(this);
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    Option.subControls = QStyle::SC_SliderTickmarks;
    Painter.drawComplexControl(QStyle::CC_Slider, Option);
    Option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    Painter.drawComplexControl(QStyle::CC_Slider, Option);
}

TWrapButton::TWrapButton(QWidget* Parent) : QPushButton(Parent) {}

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int SmallestPixelSize = 6;

bool CaptionFits(const QFont& Font, const QRect& Area, const QString& Caption) {
    // A word wider than the area overhangs it on both sides.
    return Area.contains(QFontMetrics(Font).boundingRect(Area, CaptionFlags, Caption));
}

}  // namespace

QRect TWrapButton::CaptionRect() const {
    // The bevel takes two pixels on each side; the caption may use the rest.
    return rect().adjusted(2, 2, -2, -2);
}

QFont TWrapButton::CaptionFont() const {
    QFont Font = font();
    int PixelSize = QFontInfo(Font).pixelSize();
    while (PixelSize > SmallestPixelSize && !CaptionFits(Font, CaptionRect(), text())) {
        --PixelSize;
        Font.setPixelSize(PixelSize);
    }
    return Font;
}

void TWrapButton::paintEvent(QPaintEvent*) {
    QStylePainter Painter(this);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    Option.text.clear();
    Painter.drawControl(QStyle::CE_PushButton, Option);
    Painter.setFont(CaptionFont());
    QRect Area = CaptionRect();
    if (isDown()) {
        Area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &Option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &Option, this));
    }
    Painter.drawItemText(Area, CaptionFlags, palette(), isEnabled(), text(), QPalette::ButtonText);
}
