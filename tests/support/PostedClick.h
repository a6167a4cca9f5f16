// A left click at the middle of a widget, posted to the event loop as a user's press and
// release would arrive, so that a long frame's input filter sees it as held input.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void PostClick(QWidget* Target) {
    const QPointF Local = QRectF(Target->rect()).center();
    const QPointF Global = Target->mapToGlobal(Local);
    for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            Target,
            new QMouseEvent(Type, Local, Global, Qt::LeftButton,
                            Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}
