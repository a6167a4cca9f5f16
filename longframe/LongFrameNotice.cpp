#include "LongFrameNotice.h"

#include <QEvent>
#include <QGuiApplication>

#include <algorithm>

namespace LongFrame {

// One line where the window is wide enough, wrapped within its width where not; in the
// middle of the window, and again whenever the window takes a new size.
class TNoticeLabel : public QLabel {
public:
    explicit TNoticeLabel(QWidget* Owner) : QLabel(Owner) {
        // Mouse events pass through it to the view and its zones.
        setObjectName(QStringLiteral("LongFrameNotice"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral(
            "QLabel { background: rgba(20, 24, 32, 215); color: white;"
            " border: 1px solid #a0a0a0; border-radius: 5px; padding: 12px 18px; }"));
        Owner->installEventFilter(this);
    }

    void Place() {
        const QWidget* Owner = parentWidget();
        const int Room = std::max(1, Owner->width() - 16);
        ensurePolished();
        setWordWrap(false);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QSize OneLine = sizeHint();
        if (OneLine.width() <= Room) {
            setFixedSize(OneLine);
        } else {
            setWordWrap(true);
            setFixedSize(Room, heightForWidth(Room));
        }
        move((Owner->width() - width()) / 2, (Owner->height() - height()) / 2);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == parentWidget() && Event->type() == QEvent::Resize && isVisible()) {
            Place();
        }
        return false;
    }
};

void TNotice::Show(QWidget* Owner, const QString& Text, bool Busy) {
    if (Busy && !CursorSet) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        CursorSet = true;
    } else if (!Busy && CursorSet) {
        QGuiApplication::restoreOverrideCursor();
        CursorSet = false;
    }
    if (Owner == nullptr) {
        if (Label != nullptr) {
            Label->hide();
        }
        return;
    }
    if (Label == nullptr || Label->parentWidget() != Owner) {
        delete Label;
        Label = new TNoticeLabel(Owner);  // its parent deletes it
    }
    Label->setText(Text);
    Label->Place();
    Label->show();
    Label->raise();
    // Painted now: the event loop runs no timers during a long frame, and so does not
    // come to the window's own update.
    Label->repaint();
}

void TNotice::Hide() {
    if (Label != nullptr) {
        Label->hide();
    }
    if (CursorSet) {
        QGuiApplication::restoreOverrideCursor();
        CursorSet = false;
    }
}

QLabel* TNotice::Shown() const {
    return Label != nullptr && Label->isVisible() ? Label.data() : nullptr;
}

}  // namespace LongFrame
