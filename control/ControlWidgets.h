// The control window's own kinds of controls: labels that size themselves to their
// caption and report clicks, track bars with the scene's tick and step settings, and
// push buttons whose caption wraps over several lines.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSlider>

// A label that is as large as its caption and reports a left click (press and
// release on the label) as Click. A caption that would run past the parent's right edge
// is shown in a smaller size of the font.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* Parent = nullptr);

    // Shows Caption and fits the label to it, keeping its top-left corner.
    void SetCaption(const QString& Caption);
    void FitToCaption();

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool Pressed = false;
};

// A horizontal track bar with a tick below at every position; the arrow keys move it by
// one, the page keys by two. valueChanged fires for every new position, whether the
// user or the program moves the thumb, and never for an unchanged one.
class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A push button whose caption is wrapped at word breaks to fit the button. When a word
// is still wider than the button, the caption is drawn in a smaller size of the
// button's font, so that it is never clipped.
class TWrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit TWrapButton(QWidget* Parent = nullptr);

    // The font the caption is drawn in: the button's font, smaller where needed.
    QFont CaptionFont() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
