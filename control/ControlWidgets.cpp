#include "ControlWidgets.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

TLabel::TLabel(QWidget* Parent) : QLabel(Parent) {}

void TLabel::SetCaption(const QString& Caption) {
    setText(Caption);
    FitToCaption();
}

void TLabel::FitToCaption() {
    resize(sizeHint());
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

TWrapButton::TWrapButton(QWidget* Parent) : QPushButton(Parent) {}

namespace {

constexpr int CaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;
constexpr int SmallestPixelSize = 6;

bool CaptionFits(const QFont& Font, const QRect& Area, const QString& Caption) {
    const QFontMetrics Metrics(Font);
    for (const QString& Word : Caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (Metrics.horizontalAdvance(Word) > Area.width()) {
            return false;
        }
    }
    return Metrics.boundingRect(Area, CaptionFlags, Caption).height() <= Area.height();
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
