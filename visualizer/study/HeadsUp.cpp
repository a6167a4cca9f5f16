/*
 * Measures the world, turns the totals and frame stats into groups of short texts, and paints them
 * as rows on a translucent panel. Refresh stores the texts in Shown; FitToView and paintEvent both
 * ask Rows to break them into lines, so the height of the strip and the painted text agree. A
 * resize of the view reaches the strip through the event filter and breaks the rows anew.
 */
#include "HeadsUp.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLocale>
#include <QPainter>

#include <algorithm>

#include "WorldTotals.h"

namespace Study {

namespace {

constexpr int Margin = 6;
constexpr int Padding = 6;
const QString Gap = QStringLiteral("   ");

// Four significant digits in the user's notation, without group separators.
QString Short(double Value) {
    // The option is set on a copy, so the system locale stays as it is. With 'g' and a precision
    // of 4, a value such as 12345 comes out in exponent form.
    QLocale Locale = QLocale::system();
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Locale.toString(Value, 'g', 4);
}

QString Whole(std::int64_t Value) {
    QLocale Locale = QLocale::system();
    Locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return Locale.toString(static_cast<qlonglong>(Value));
}

QList<QStringList> ItemsFor(const TFrameStats& Stats, bool Paused) {
    const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
    return {
        {QStringLiteral("balls %1").arg(Whole(Totals.Balls)),
         QStringLiteral("frame %1").arg(Whole(Stats.Frames())),
         Paused ? QStringLiteral("PAUSED") : QStringLiteral("running"),
         QStringLiteral("%1 fps").arg(Short(Stats.FramesPerSecond())),
         QStringLiteral("pass %1 ms").arg(Short(Stats.LastPassMs())),
         QStringLiteral("contacts %1").arg(Whole(Stats.ContactsInLastFrame()))},
        {QStringLiteral("kinetic energy %1").arg(Short(Totals.KineticEnergy)),
         QStringLiteral("momentum x %1  y %2")
             .arg(Short(Totals.MomentumX), Short(Totals.MomentumY))},
    };
}

}  // namespace

void SetUpOverlay(QWidget& Overlay) {
    Overlay.setAttribute(Qt::WA_TransparentForMouseEvents);
    Overlay.setAttribute(Qt::WA_NoSystemBackground);
    Overlay.setAttribute(Qt::WA_TranslucentBackground);
    Overlay.setFocusPolicy(Qt::NoFocus);
    QFont Font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Font.setPointSize(9);
    Overlay.setFont(Font);
}

// The explicit hide keeps the strip from appearing together with the view; it stays hidden until
// it is shown by a call.
THeadsUp::THeadsUp(QWidget* View) : QWidget(View) {
    SetUpOverlay(*this);
    View->installEventFilter(this);
    FitToView();
    hide();
}

void THeadsUp::Refresh(const TFrameStats& Stats, bool Paused) {
    // Shown has to be replaced before FitToView, which counts the rows of the new texts to set the
    // height.
    Shown = ItemsFor(Stats, Paused);
    FitToView();
    update();
}

void THeadsUp::FitToView() {
    const int Width = parentWidget()->width() - 2 * Margin;
    resize(Width, height());  // the rows are laid out in this width
    // The local Rows hides the method of that name, hence the this->. At least one row is counted,
    // so the panel keeps a height before the first Refresh. Two rows of 14 pixels give 2 * 14 + 2
    // * 6 = 40.
    const int Rows = std::max<int>(1, static_cast<int>(this->Rows().size()));
    setGeometry(Margin, Margin, Width, Rows * fontMetrics().height() + 2 * Padding);
}

QStringList THeadsUp::Rows() const {
    const QFontMetrics Metrics = fontMetrics();
    const int Room = width() - 2 * Padding;
    QStringList Rows;
    for (const QStringList& Group : Shown) {
        bool GroupStarted = false;
        for (const QString& Item : Group) {
            // Rows.back() is read only once the group has put a row there, so the first item never
            // joins the previous group's row. An item wider than Room still gets a row of its own
            // and is not split.
            const QString Longer = GroupStarted ? Rows.back() + Gap + Item : QString();
            if (GroupStarted && Metrics.horizontalAdvance(Longer) <= Room) {
                Rows.back() = Longer;
            } else {
                Rows.push_back(Item);
            }
            GroupStarted = true;
        }
    }
    return Rows;
}

void PaintPanel(QPainter& Painter, const QRect& Area) {
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(20, 24, 32, 180));
    Painter.drawRoundedRect(Area, 5, 5);
}

bool THeadsUp::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parentWidget() && Event->type() == QEvent::Resize) {
        FitToView();
    }
    // The resize is only watched; false lets the view handle it as usual.
    return false;
}

void THeadsUp::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    PaintPanel(Painter, rect());
    // PaintPanel leaves the painter without a pen, and text is drawn with the pen.
    Painter.setPen(QColor(230, 232, 236));
    const int Line = fontMetrics().height();
    const QStringList Texts = Rows();
    for (int I = 0; I < Texts.size(); ++I) {
        Painter.drawText(QRect(Padding, Padding + I * Line, width() - 2 * Padding, Line),
                         Qt::AlignLeft | Qt::AlignVCenter, Texts[I]);
    }
}

}  // namespace Study
