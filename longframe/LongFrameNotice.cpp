#include "LongFrameNotice.h"

#include <QGuiApplication>

#include <algorithm>

namespace LongFrame {

namespace {

QLabel* MakeLabel(QWidget* Owner) {
    // Its parent deletes it. Mouse events pass through it to the view and its zones.
    auto* Label = new QLabel(Owner);
    Label->setObjectName(QStringLiteral("LongFrameNotice"));
    Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label->setFocusPolicy(Qt::NoFocus);
    Label->setAlignment(Qt::AlignCenter);
    Label->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(20, 24, 32, 215); color: white;"
                       " border: 1px solid #a0a0a0; border-radius: 5px; padding: 12px 18px; }"));
    return Label;
}

}  // namespace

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
        Label = MakeLabel(Owner);
    }
    Label->setText(Text);
    Label->ensurePolished();
    // One line where the window is wide enough, wrapped within its width where not.
    const int Room = std::max(1, Owner->width() - 16);
    Label->setWordWrap(false);
    Label->setMinimumSize(0, 0);
    Label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize OneLine = Label->sizeHint();
    if (OneLine.width() <= Room) {
        Label->setFixedSize(OneLine);
    } else {
        Label->setWordWrap(true);
        Label->setFixedSize(Room, Label->heightForWidth(Room));
    }
    Label->move((Owner->width() - Label->width()) / 2, (Owner->height() - Label->height()) / 2);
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
