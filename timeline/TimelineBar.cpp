/*
 * Ties a slider and two labels to the program's history in both directions. A timer that runs
 * while the bar is shown calls Refresh, which copies the history's state into the widgets. A move
 * of the slider goes the other way: Moved turns the value into a frame, emits it to the attached
 * view and then refreshes. Slider values are offsets from Origin, because frame numbers are 64-bit
 * and the oldest frames can be dropped.
 */
#include "TimelineBar.h"

#include <QSignalBlocker>

#include <algorithm>
#include <limits>
#include <vector>

#include "Shell.h"
#include "StudyTools.h"
#include "Timeline.h"
#include "Unit1.h"
#include "ui_TimelineBar.h"

namespace Timeline {

namespace {

QString FrameText(std::int64_t Frame) {
    return QStringLiteral("Frame %1").arg(Shell::IntToText(Frame));
}

}  // namespace

TTimelineBar::TTimelineBar(QWidget* Parent) : QWidget(Parent), Layout(new Ui::TTimelineBar) {
    Layout->setupUi(this);
    // Room for a long run's frame number, so that the slider does not move as it grows.
    Layout->FrameLabel->setMinimumWidth(
        Layout->FrameLabel->fontMetrics().horizontalAdvance(Timeline::FrameText(999999)));
    Layout->Slider->setPageStep(40);
    connect(Layout->Slider, &QSlider::valueChanged, this,
            [this](int Value) { Shell::Guarded([this, Value] { Moved(Value); }); });
    RefreshTimer.setInterval(RefreshIntervalMs);
    connect(&RefreshTimer, &QTimer::timeout, this,
            [this] { Shell::Guarded([this] { Refresh(); }); });
    Refresh();
}

TTimelineBar::~TTimelineBar() {
    delete Layout;
}

void TTimelineBar::Attach(TForm1* View) {
    // View is the connection's context, so the lambda is not called once View is destroyed.
    connect(this, &TTimelineBar::FrameChosen, View, [View](std::int64_t Frame) {
        Shell::Guarded([View, Frame] {
            if (!View->StudyTools->Paused()) {
                View->SetPaused(true);
            }
            View->ShowRecordedFrame(Frame);
        });
    });
}

TMarkedSlider* TTimelineBar::Slider() const {
    return Layout->Slider;
}

QString TTimelineBar::FrameText() const {
    return Layout->FrameLabel->text();
}

QString TTimelineBar::KeptText() const {
    return Layout->KeptLabel->text();
}

int TTimelineBar::ValueOf(std::int64_t Frame) const {
    // With Origin 1000, frame 1250 gives 250 and frame 900 gives 0. The upper bound keeps the cast
    // to int from overflowing.
    return static_cast<int>(
        std::clamp<std::int64_t>(Frame - Origin, 0, std::numeric_limits<int>::max()));
}

void TTimelineBar::Moved(int Value) {
    // The frame is worked out with the Origin the user saw, before Refresh can change it. The view
    // handles the signal directly, so Refresh then reads the frame the history has reached.
    emit FrameChosen(FrameAt(Value));
    Refresh();
}

void TTimelineBar::Refresh() {
    const History::TTimeline& History = History::ProgramHistory();
    if (!History.Enabled()) {
        // No frame is counted then.
        Layout->FrameLabel->clear();
        Layout->Slider->setEnabled(false);
        Layout->KeptLabel->setText(QStringLiteral("no history kept"));
        Layout->KeptLabel->setToolTip(
            QStringLiteral("The history is off (--history-memory 0): nothing can be gone back to"));
        return;
    }
    Layout->FrameLabel->setText(Timeline::FrameText(History.Frame()));
    Layout->Slider->setEnabled(true);
    const std::int64_t First = History.First();
    Layout->KeptLabel->setText(QStringLiteral("kept: frames %1\u2013%2")
                                   .arg(Shell::IntToText(First), Shell::IntToText(History.Last())));
    Layout->KeptLabel->setToolTip(
        First > 0 ? QStringLiteral("The frames before %1 were dropped to stay within the history's "
                                   "memory budget (--history-memory)")
                        .arg(Shell::IntToText(First))
                  : QStringLiteral("Every frame since the start is kept"));
    // A drag under way sets the slider itself.
    if (Layout->Slider->isSliderDown()) {
        // Origin, range and marks stay fixed during the drag, so a handle position keeps meaning
        // the same frame; the labels above were still updated.
        return;
    }
    // Without the blocker, setRange or setValue could emit valueChanged, and Moved would take the
    // refresh for a choice of the user and pause the view.
    const QSignalBlocker Quiet(Layout->Slider);
    // Origin must be set first, since ValueOf subtracts it. For kept frames 1000 to 1400 and
    // current frame 1250, the range becomes 0 to 400 and the value 250.
    Origin = First;
    Layout->Slider->setRange(0, ValueOf(History.Last()));
    Layout->Slider->setValue(ValueOf(History.Frame()));
    std::vector<int> Marks;
    for (const std::int64_t Change : History.Changes()) {
        Marks.push_back(ValueOf(Change));
    }
    Layout->Slider->SetMarks(std::move(Marks));
}

void TTimelineBar::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // The timer stands still while the bar is hidden, so the widgets may be out of date until this
    // call.
    Refresh();
    RefreshTimer.start();
}

void TTimelineBar::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    RefreshTimer.stop();
}

}  // namespace Timeline
