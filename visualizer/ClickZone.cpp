#include "ClickZone.h"

#include <QMouseEvent>

TClickZone::TClickZone(QWidget* Parent) : QWidget(Parent) {
    // Nothing of the zone is ever painted: the window below shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void TClickZone::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        Pressed = true;
    }
}

void TClickZone::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !Pressed) {
        return;
    }
    Pressed = false;
    if (rect().contains(Event->position().toPoint())) {
        emit OnClick();
    }
}
