// Record (Ctrl+R in any window, again to stop): the visualizer's view as a video, one
// frame per step the world takes, at the pace of the frame timer when the recording
// began (1000 / interval frames a second), so that it plays at the pace the world was
// meant to run however slowly it was drawn.
//
// A frame is added for each frame pass that advances the world: a running step, a
// single step while paused, and a recorded frame drawn again going forward after going
// back. A paused redraw, going back and a turn of the view add none, nor does a step
// taken while the view is not on screen (minimised). A change of the interval during a
// recording leaves the video's rate as it began. After a resize the frames are scaled
// to the size the recording began with.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "QueuedEncoder.h"
#include "RecordingMark.h"

class QAction;
class QWidget;
class TForm1;

namespace Pictures {

// The caption of the file dialog and of the menu entry while not recording.
QString RecordCaption();
QString StopRecordingCaption();

// "ballbox-2026-12-21-213005.mp4" in the user's Videos folder (the home folder when
// there is none).
QString DefaultVideoPath(const QDateTime& Time);

// The frame rate of a recording that begins at a frame timer interval of Milliseconds:
// 1000 / Milliseconds, and 40 frames a second for an interval of 0 (a stopped timer).
Recording::TFrameRate RateForInterval(std::uint32_t Milliseconds);

class TViewRecorder : public QObject {
    Q_OBJECT
public:
    // Ctrl+R works in every window of the application. View must outlive the recorder.
    explicit TViewRecorder(TForm1* View);
    // Ends a recording under way; a failure is reported.
    ~TViewRecorder() override;

    bool Recording() const { return Encoder != nullptr; }
    // Asks for a file and starts, or stops the recording under way.
    void Toggle(QWidget* Parent);
    // Starts writing the view into Path. A failure goes to the error box.
    void Start(const QString& Path);
    // Ends the file. A failure goes to the error box.
    void Stop();

    // "Record…" or "Stop recording", with its key, for the view's menu; owned by the view.
    QAction* MenuEntry();
    const TRecordingMark& Mark() const { return *RecMark; }
    // Tests see each frame as it goes to the encoder.
    void SetFrameWatcher(std::function<void(const Recording::TFrameImage&)> Watcher);

signals:
    // A recording has started or ended.
    void RecordingChanged(bool Recording);

private:
    void TakeFrame(int Width, int Height);
    void Ended();

    TForm1* View;
    // On the view, and gone with the recorder.
    QPointer<TRecordingMark> RecMark;
    QPointer<QShortcut> Key;
    QPointer<QAction> Entry;
    QString Path;
    std::unique_ptr<Recording::TQueuedEncoder> Encoder;
    std::vector<std::uint8_t> Pixels;
    std::function<void(const Recording::TFrameImage&)> Watcher;
};

}  // namespace Pictures
