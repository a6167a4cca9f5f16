// The timeline of the world's history: a slider over the recorded frames, the frame the
// world is at, the span the history keeps (the oldest frames go first once its memory
// budget is reached, and the slider's range follows) and a mark at every change the user
// made. Dragging the slider, a click on its groove or its keys go to that frame; the
// view it is attached to pauses and shows it. It follows the history while it is shown.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>

class TForm1;

namespace Ui {
class TTimelineBar;
}

namespace Timeline {

class TMarkedSlider;

class TTimelineBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshIntervalMs = 40;

    explicit TTimelineBar(QWidget* Parent = nullptr);
    ~TTimelineBar() override;

    // The frames chosen on the bar are shown in View, whose world pauses first.
    void Attach(TForm1* View);

    // Brings the slider, its marks and the texts up to date with the history.
    void Refresh();

    TMarkedSlider* Slider() const;
    QString FrameText() const;
    QString KeptText() const;
    // The frame at a value of the slider, and the value of a frame.
    std::int64_t FrameAt(int Value) const { return Origin + Value; }
    int ValueOf(std::int64_t Frame) const;

signals:
    // The user moved the slider to Frame.
    void FrameChosen(std::int64_t Frame);

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void Moved(int Value);

    Ui::TTimelineBar* Layout;
    QTimer RefreshTimer;
    std::int64_t Origin = 0;  // the frame at the slider's 0: the first one kept
};

}  // namespace Timeline
