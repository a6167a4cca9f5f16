// The mark of a recording under way: a red "REC" and the time since it began, in the
// read-out's corner of the visualizer (at its right end, below the read-out when that is
// shown). A child widget over the GL image, so the recorded frames never hold it.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace Pictures {

// "0:07", "12:45", "1:02:03".
QString ElapsedText(qint64 Milliseconds);

class TRecordingMark : public QWidget {
    Q_OBJECT
public:
    // ReadOut is the read-out over View, which the mark keeps clear of.
    TRecordingMark(QWidget* View, const QWidget* ReadOut);

    // Shows the mark from a time of 0:00, or hides it.
    void Start();
    void Stop();
    // What the mark reads, as a person reads it.
    QString Text() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Place();

    const QWidget* ReadOut;
    QElapsedTimer Since;
    QTimer Tick;
};

}  // namespace Pictures
