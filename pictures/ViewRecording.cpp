/*
 * Records the view's frames into a video file. Toggle asks for a path and calls Start, which makes
 * the encoder and then hooks TakeFrame into the view's drawing; each frame is read back there and
 * given to the encoder. A recording ends through Stop, which finishes the file, or through an
 * encoder error in TakeFrame. Both go through Ended, which unhooks the view, drops the encoder and
 * resets the mark and the menu text.
 */
#include "ViewRecording.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QShortcut>
#include <QStandardPaths>

#include <algorithm>

#include "FileName.h"
#include "HeadsUp.h"
#include "RecordingMark.h"
#include "Shell.h"
#include "StudyTools.h"
#include "Unit1.h"
#include "ViewImage.h"

namespace Pictures {

namespace {

// The slowest pace a video is given: one frame a minute.
constexpr std::uint32_t LongestInterval = 60000;

// The key after the tab is for display; the shortcut itself is Key, so the action does not
// register it a second time.
QString EntryText(bool Recording) {
    return (Recording ? StopRecordingCaption() : RecordCaption()) + QStringLiteral("\tCtrl+R");
}

}  // namespace

QString RecordCaption() {
    return QStringLiteral("Record\u2026");
}

QString StopRecordingCaption() {
    return QStringLiteral("Stop recording");
}

QString DefaultVideoPath(const QDateTime& Time) {
    return DefaultPathIn(QStandardPaths::MoviesLocation, QStringLiteral("mp4"), Time);
}

// The rate is a fraction, 1000 over the interval: 25 ms gives 1000/25, or 40 frames a second. An
// interval of 0 would make the divisor zero and gets that same 40. 90,000 ms is cut to 60,000,
// which also keeps the cast to int in range.
Recording::TFrameRate RateForInterval(std::uint32_t Milliseconds) {
    if (Milliseconds == 0) {
        return {40, 1};
    }
    return {1000, static_cast<int>(std::min(Milliseconds, LongestInterval))};
}

// Reads View->StudyTools, so the view's study tools must exist before the recorder is made.
TViewRecorder::TViewRecorder(TForm1* View)
    : View(View),
      RecMark(new TRecordingMark(View, &View->StudyTools->HeadsUp())),
      Key(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), View)) {
    Key->setContext(Qt::ApplicationShortcut);
    connect(Key, &QShortcut::activated, this,
            [this] { Shell::Guarded([this] { Toggle(QApplication::activeWindow()); }); });
}

TViewRecorder::~TViewRecorder() {
    if (Recording()) {
        Stop();
        // The program is ending: a failure's box opens now, before the windows go.
        if (QCoreApplication::instance() != nullptr) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
    // These are children of the view, which would delete them itself. The recorder must therefore
    // end before the view does; deleting them here takes them off the view's list. Entry may still
    // be null, which delete accepts.
    delete Key;
    delete RecMark;
    delete Entry;
}

void TViewRecorder::Toggle(QWidget* Parent) {
    if (Recording()) {
        Stop();
        return;
    }
    // No window of the program may be active, and Parent is then null; the view takes its place.
    QFileDialog Dialog(Parent != nullptr ? Parent : View, RecordCaption(), QString(),
                       QStringLiteral("MP4 videos (*.mp4);;WebM videos (*.webm)"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.setDefaultSuffix(QStringLiteral("mp4"));
    // Keeps the suffix in step with the chosen filter, so that "clip" becomes "clip.webm" once
    // WebM is selected.
    connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&Dialog](const QString& Filter) {
        Dialog.setDefaultSuffix(Filter.contains(QStringLiteral("webm")) ? QStringLiteral("webm")
                                                                        : QStringLiteral("mp4"));
    });
    Dialog.selectFile(DefaultVideoPath(QDateTime::currentDateTime()));
    // The key may come again while the dialog is open; one recording at a time.
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() && !Recording()) {
        Start(Dialog.selectedFiles().constFirst());
    }
}

void TViewRecorder::Start(const QString& Target) {
    if (Recording()) {
        return;
    }
    if (!View->HasContext()) {
        Shell::ReportError(
            QStringLiteral("Could not record to '%1': the view has no image (no OpenGL context "
                           "could be made)")
                .arg(Target));
        return;
    }
    // The framebuffer is measured in device pixels: a view of 800 x 600 at a ratio of 1.5 is
    // recorded as 1200 x 900. Size and rate are taken once, here, for the whole recording.
    const qreal Ratio = View->devicePixelRatio();
    const Recording::TVideoFormat Format{static_cast<int>(View->width() * Ratio),
                                         static_cast<int>(View->height() * Ratio),
                                         RateForInterval(View->Timer1->Interval())};
    try {
        // If this throws, Encoder is not assigned and nothing below has happened, so there is no
        // hook or mark to take back.
        Encoder = std::make_unique<Recording::TQueuedEncoder>(Shell::FileNameBytes(Target), Format);
    } catch (const Recording::TVideoError& Error) {
        Shell::ReportError(QStringLiteral("Could not record to '%1': %2")
                               .arg(Target, QString::fromStdString(Error.what())));
        return;
    }
    Path = Target;
    // Set after Encoder and Path, because TakeFrame uses both as soon as a frame is drawn.
    View->SetFrameTap([this](int Width, int Height) { TakeFrame(Width, Height); });
    RecMark->Start();
    if (Entry != nullptr) {
        Entry->setText(EntryText(true));
    }
    emit RecordingChanged(true);
}

void TViewRecorder::Stop() {
    if (!Recording()) {
        return;
    }
    try {
        // A failure is reported, but the recording is over all the same: Ended below runs in both
        // cases.
        Encoder->Finish();
    } catch (const Recording::TVideoError& Error) {
        Shell::ReportError(QStringLiteral("Could not finish the video '%1': %2")
                               .arg(Path, QString::fromStdString(Error.what())));
    }
    Ended();
}

void TViewRecorder::Ended() {
    // The hook goes before the encoder, so that no later frame reaches TakeFrame with Encoder
    // empty.
    View->SetFrameTap({});
    Encoder.reset();
    RecMark->Stop();
    if (Entry != nullptr) {
        Entry->setText(EntryText(false));
    }
    emit RecordingChanged(false);
}

// Reads the frame back from the view's buffer as the world's drawing left it.
void TViewRecorder::TakeFrame(int Width, int Height) {
    // glReadPixels reads from whichever context is current; with none, or with an empty view, the
    // frame is skipped and the recording goes on.
    QOpenGLContext* Context = QOpenGLContext::currentContext();
    if (Context == nullptr || Width < 1 || Height < 1) {
        return;
    }
    // The converter reads whole blocks, a little past the end of the last row.
    Pixels.resize(static_cast<std::size_t>(Width) * Height * 4 + 64);
    Context->functions()->glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE,
                                       Pixels.data());
    // The row length is Width * 4 and leaves out the spare 64 bytes at the end: 1920 x 1080 takes
    // 8,294,400 bytes of a buffer of 8,294,464. The frame only points into Pixels, which the next
    // frame overwrites.
    const Recording::TFrameImage Frame{Pixels.data(), Width, Height, Width * 4,
                                       Recording::TPixelLayout::GlRgba};
    // Called before the encoder, so it also sees a frame that the encoder then refuses. A watcher
    // that keeps the picture has to copy it.
    if (Watcher) {
        Watcher(Frame);
    }
    try {
        Encoder->WriteFrame(Frame);
    } catch (const Recording::TVideoError& Error) {
        Shell::ReportError(QStringLiteral("The recording to '%1' stopped: %2")
                               .arg(Path, QString::fromStdString(Error.what())));
        // The encoder has just failed, so it is dropped without Finish.
        Ended();
    }
}

QAction* TViewRecorder::MenuEntry() {
    // Made at the first request, which may come during a recording, hence the text by the present
    // state. Later calls return the same action, whose text Start and Ended keep up to date.
    if (Entry == nullptr) {
        Entry = new QAction(EntryText(Recording()), View);
        connect(Entry, &QAction::triggered, this,
                [this] { Shell::Guarded([this] { Toggle(View); }); });
    }
    return Entry;
}

// An empty function turns the watching off.
void TViewRecorder::SetFrameWatcher(std::function<void(const Recording::TFrameImage&)> Watch) {
    Watcher = std::move(Watch);
}

}  // namespace Pictures
