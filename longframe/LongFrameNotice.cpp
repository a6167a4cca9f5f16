#include "LongFrameNotice.h"

#include <QGuiApplication>

namespace LongFrame {

namespace {

QLabel* MakeLabel(QWidget* Owner) {
    // A tool-tip window is placed by the program, takes no focus and has no frame. Its
    // parent deletes it.
    auto* Label = new QLabel(Owner, Qt::ToolTip | Qt::FramelessWindowHint);
    Label->setAttribute(Qt::WA_ShowWithoutActivating);
    Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label->setAlignment(Qt::AlignCenter);
    Label->setStyleSheet(
        QStringLiteral("QLabel { background: #303030; color: white; border: 1px solid #a0a0a0;"
                       " padding: 12px 18px; }"));
    return Label;
}

}  // namespace

void TNotice::Show(QWidget* Owner, const QString& Text) {
    if (!CursorSet) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        CursorSet = true;
    }
    if (Owner == nullptr) {
        return;
    }
    if (Label == nullptr || Label->parentWidget() != Owner) {
        delete Label;
        Label = MakeLabel(Owner);
    }
    Label->setText(Text);
    Label->setWindowTitle(Text);
    Label->adjustSize();
    const QPoint Centre = Owner->mapToGlobal(Owner->rect().center());
    Label->move(Centre - QPoint(Label->width() / 2, Label->height() / 2));
    Label->show();
    Label->raise();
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

}  // namespace LongFrame
