// An invisible area of a window that reports left-button clicks: the button pressed
// and released inside it.
#pragma once

#include <QWidget>

class TClickZone : public QWidget {
    Q_OBJECT
public:
    explicit TClickZone(QWidget* Parent = nullptr);

signals:
    void OnClick();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool Pressed = false;
};
