/*
 * Keeps a small panel with a red dot, "REC" and the running time at the top right of the view. A
 * timer and an event filter on the view and the read-out both lead to Place, which computes size
 * and position anew; painting takes the time from the same clock. Start and Stop only switch the
 * timer and the visibility.
 */
#include "RecordingMark.h"

#include <QEvent>
#include <QPainter>

#include "HeadsUp.h"

namespace Pictures {

namespace {

constexpr int Margin = 6;
constexpr int Padding = 5;
const QColor Red(235, 40, 40);

}  // namespace

// Fractions of a second are dropped: 7,900 ms gives "0:07". Minutes get two digits only once there
// are hours: 3,723,000 ms is 3723 s, so 3723 / 60 % 60 = 2 is written "02" and the result is
// "1:02:03".
QString ElapsedText(qint64 Milliseconds) {
    const qint64 Seconds = Milliseconds / 1000;
    const QString MinutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(Seconds / 60 % 60, Seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
            .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
    if (Seconds < 3600) {
        return MinutesAndSeconds;
    }
    return QStringLiteral("%1:").arg(Seconds / 3600) + MinutesAndSeconds;
}

TRecordingMark::TRecordingMark(QWidget* View, const QWidget* ReadOut)
    : QWidget(View), ReadOut(ReadOut) {
    Study::SetUpOverlay(*this);
    QFont Font = font();
    Font.setBold(true);
    setFont(Font);
    View->installEventFilter(this);
    // Watching the read-out changes nothing in it.
    const_cast<QWidget*>(ReadOut)->installEventFilter(this);
    // Four ticks a second, so that a new second shows about a quarter of a second late at most.
    Tick.setInterval(250);
    connect(&Tick, &QTimer::timeout, this, [this] {
        // The text grows, as from "9:59" to "10:00", and the mark must widen to the left to stay
        // at its margin.
        Place();
        update();
    });
    hide();
}

void TRecordingMark::Start() {
    Since.start();
    Tick.start();
    Place();
    show();
    raise();
}

void TRecordingMark::Stop() {
    Tick.stop();
    hide();
}

// Before the first Start the clock is not valid and its elapsed time undefined, so 0 is used.
QString TRecordingMark::Text() const {
    return QStringLiteral("REC ") + ElapsedText(Since.isValid() ? Since.elapsed() : 0);
}

void TRecordingMark::Place() {
    const QFontMetrics Metrics = fontMetrics();
    // A square of one line's height for the dot, then the text, with padding left, between and
    // right.
    const QSize Size(Metrics.height() + Metrics.horizontalAdvance(Text()) + 3 * Padding,
                     Metrics.height() + 2 * Padding);
    // QRect's bottom() is the last row inside, hence the + 1: a read-out at 6 with height 40 ends
    // at 45, and the mark starts at 52.
    const int Top = ReadOut->isVisible() ? ReadOut->geometry().bottom() + 1 + Margin : Margin;
    setGeometry(parentWidget()->width() - Margin - Size.width(), Top, Size.width(), Size.height());
}

// Returns false in every case, so the watched widgets still get their events.
bool TRecordingMark::eventFilter(QObject*, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            Place();
            break;
        default:
            break;
    }
    return false;
}

void TRecordingMark::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Study::PaintPanel(Painter, rect());
    const int Line = fontMetrics().height();
    const int Dot = Line / 2;
    Painter.setBrush(Red);
    // Centres the dot in its square: a line of 16 gives a dot of 8, set 4 in from the padding.
    Painter.drawEllipse(QRect(Padding + (Line - Dot) / 2, Padding + (Line - Dot) / 2, Dot, Dot));
    const QRect TextArea(Padding + Line + Padding / 2, Padding, width(), Line);
    Painter.setPen(Red);
    Painter.drawText(TextArea, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("REC"));
    Painter.setPen(QColor(230, 232, 236));
    // Moved right by the width of "REC ", so the two colours read as one text.
    Painter.drawText(
        TextArea.translated(fontMetrics().horizontalAdvance(QStringLiteral("REC ")), 0),
        Qt::AlignLeft | Qt::AlignVCenter, ElapsedText(Since.isValid() ? Since.elapsed() : 0));
}

}  // namespace Pictures
