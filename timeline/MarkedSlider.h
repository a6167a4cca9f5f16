// A horizontal slider with marks under its groove at chosen values (the frames where the
// world was changed). A left press on the groove puts the handle there at once and holds
// it, so that a press anywhere starts a drag.
#pragma once

#include <QSlider>
#include <QStyle>

#include <vector>

namespace Timeline {

class TMarkedSlider : public QSlider {
    Q_OBJECT
public:
    static constexpr int MarkHeight = 5;

    explicit TMarkedSlider(QWidget* Parent = nullptr);

    // Values in range order; the ones outside the range are not drawn.
    void SetMarks(std::vector<int> Values);
    const std::vector<int>& Marks() const { return MarkValues; }
    // The centre of the handle when the slider is at Value, in the slider's pixels.
    int PositionOf(int Value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QRect Part(QStyle::SubControl Control) const;
    int ValueAt(int X) const;

    std::vector<int> MarkValues;
};

}  // namespace Timeline
