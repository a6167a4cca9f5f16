#include "HeadsUp.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>

#include "WorldTotals.h"

namespace Study {

namespace {

constexpr int Margin = 6;
constexpr int Padding = 6;

// Four significant digits in the user's notation, without group separators.
QString Short(double Value) {
    QLocale Locale = QLocale::system();
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Locale.toString(Value, 'g', 4);
}

QString Whole(std::int64_t Value) {
    QLocale Locale = QLocale::system();
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Locale.toString(static_cast<qlonglong>(Value));
}

QStringList LinesFor(const TFrameStats& Stats, bool Paused) {
    const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
    const QString Separator = QStringLiteral("   ");
    return {
        QStringList{QStringLiteral("balls %1").arg(Whole(Totals.Balls)),
                    QStringLiteral("frame %1").arg(Whole(Stats.Frames())),
                    Paused ? QStringLiteral("PAUSED") : QStringLiteral("running"),
                    QStringLiteral("%1 fps").arg(Short(Stats.FramesPerSecond())),
                    QStringLiteral("pass %1 ms").arg(Short(Stats.LastPassMs())),
                    QStringLiteral("contacts %1").arg(Whole(Stats.ContactsInLastFrame()))}
            .join(Separator),
        QStringList{QStringLiteral("kinetic energy %1").arg(Short(Totals.KineticEnergy)),
                    QStringLiteral("momentum x %1  y %2")
                        .arg(Short(Totals.MomentumX), Short(Totals.MomentumY))}
            .join(Separator),
    };
}

}  // namespace

THeadsUp::THeadsUp(QWidget* View) : QWidget(View) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    QFont Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Font.setPointSize(9);
    setFont(Font);
    View->installEventFilter(this);
    FitToView();
    hide();
}

void THeadsUp::Refresh(const TFrameStats& Stats, bool Paused) {
    Shown = LinesFor(Stats, Paused);
    update();
}

void THeadsUp::FitToView() {
    const int Height = 2 * fontMetrics().height() + 2 * Padding;
    setGeometry(Margin, Margin, parentWidget()->width() - 2 * Margin, Height);
}

bool THeadsUp::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        FitToView();
    }
    return false;
}

void THeadsUp::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(20, 24, 32, 180));
    Painter.drawRoundedRect(rect(), 5, 5);
    Painter.setPen(QColor(230, 232, 236));
    const int Line = fontMetrics().height();
    for (int I = 0; I < Shown.size(); ++I) {
        Painter.drawText(QRect(Padding, Padding + I * Line, width() - 2 * Padding, Line),
                         Qt::AlignLeft | Qt::AlignVCenter, Shown[I]);
    }
}

}  // namespace Study
