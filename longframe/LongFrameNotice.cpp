#include "LongFrameNotice.h"

#include <QGuiApplication>

namespace LongFrame {

namespace {

QLabel* MakeLabel(QWidget* Visualizer) {
    // A tool-tip window is placed by the program, takes no focus and has no frame. Its
    // parent deletes it.
    auto* Label = new QLabel(Visualizer, Qt::ToolTip | Qt::FramelessWindowHint);
    Label->setAttribute(Qt::WA_ShowWithoutActivating);
    Label->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label->setAlignment(Qt::AlignCenter);
    Label->setStyleSheet(
        QStringLiteral("QLabel { background: #303030; color: white; border: 1px solid #a0a0a0;"
                       " padding: 12px 18px; }"));
    return Label;
}

}  // namespace

void TNotice::Show(QWidget* Visualizer, const QString& Text) {
    if (!CursorSet) {
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        CursorSet = true;
    }
    if (Visualizer == nullptr) {
        return;
    }
    if (Label == nullptr || Label->parentWidget() != Visualizer) {
        delete Label;
        Label = MakeLabel(Visualizer);
    }
    Label->setText(Text);
    Label->setWindowTitle(Text);
    Label->adjustSize();
    const QPoint Centre = Visualizer->mapToGlobal(Visualizer->rect().center());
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
