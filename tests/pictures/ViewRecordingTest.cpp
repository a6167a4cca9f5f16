// Record as a person uses it: Ctrl+R in any window, the file dialog with its proposed
// name, the REC mark over the view but not in the video, one video frame for each step
// the world takes, Ctrl+R again, and the box of a recording that fails.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "BallEngine.h"
#include "FileName.h"
#include "HeadsUp.h"
#include "StudyTools.h"
#include "VideoFile.h"
#include "ViewRecording.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;
using RecordingTest::ReadVideo;
using RecordingTest::TDecodedVideo;

namespace {

// A frame as it went to the encoder, turned into the image of the view (top row first).
QImage ImageOf(const Recording::TFrameImage& Frame) {
    QImage Image(Frame.Pixels, Frame.Width, Frame.Height, static_cast<int>(Frame.BytesPerRow),
                 QImage::Format_RGBA8888);
    return Image.mirrored().convertToFormat(QImage::Format_RGB32);
}

class ViewRecordingTest : public Visualizer {
protected:
    void SetUp() override {
        Visualizer::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Recorder = std::make_unique<Pictures::TViewRecorder>(Form1);
        Recorder->SetFrameWatcher(
            [this](const Recording::TFrameImage& Frame) { Frames.push_back(ImageOf(Frame)); });
        BallEngine::AddBall(20, 1.5, 1, 1, 0, 0, -2, 1, 0.05, 0);
        BallEngine::AddBall(20, 1.0, 1, 0, 0.5, 1, 2, -2, 0, -0.04);
        Form1->SetPaused(true);
    }
    void TearDown() override {
        Recorder.reset();
        Form1->SetPaused(false);
        Visualizer::TearDown();
    }

    QString InFolder(const QString& Name) const { return QDir(Folder.path()).filePath(Name); }

    // Presses Ctrl+R in Window and answers the file dialog that opens with Name in the
    // test's folder; returns the dialog's caption and proposed name.
    QStringList PressCtrlRAndAnswer(QWidget* Window, const QString& Name) {
        QStringList Seen;
        QTimer Poll;
        Poll.setInterval(10);
        QObject::connect(&Poll, &QTimer::timeout, [&] {
            auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (Dialog == nullptr || !Dialog->isVisible() || !Seen.isEmpty()) {
                return;
            }
            auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            Seen = {Dialog->windowTitle(), Edit->text(), Dialog->nameFilters().join(";;")};
            Dialog->setDirectory(Folder.path());
            Edit->selectAll();
            QTest::keyClicks(Edit, Name);
            QTest::keyClick(Edit, Qt::Key_Return);
        });
        Poll.start();
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Seen.isEmpty(); }));
        return Seen;
    }

    void PressInView(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(Form1, Key, Modifiers);
    }

    // One step forward while paused: a frame goes to the encoder.
    void StepAndWait() {
        const std::size_t Before = Frames.size();
        PressInView(Qt::Key_N);
        ASSERT_TRUE(WaitFor([&] { return Frames.size() > Before; }))
            << "recording " << Recorder->Recording() << " paused " << Form1->StudyTools->Paused()
            << " modal " << (QApplication::activeModalWidget() != nullptr);
    }

    // Whether a few of the frame timer's ticks (paused redraws) pass without a frame.
    bool TicksAddNoFrame() {
        const std::size_t Before = Frames.size();
        const int Since = Ticks();
        EXPECT_TRUE(WaitFor([&] { return Ticks() >= Since + 3; }));
        return Frames.size() == Before;
    }

    QTemporaryDir Folder;
    std::unique_ptr<Pictures::TViewRecorder> Recorder;
    std::vector<QImage> Frames;
};

bool HasRed(const QImage& Image, QRect Area) {
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
        for (int X = Area.left(); X <= Area.right(); ++X) {
            const QColor Colour = Image.pixelColor(X, Y);
            if (Colour.red() > 180 && Colour.green() < 90 && Colour.blue() < 90) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(ViewRecordingTest, CtrlRRecordsOneFramePerStepWithoutTheMark) {
    const QStringList Seen = PressCtrlRAndAnswer(Form1, "steps.mp4");
    ASSERT_EQ(Seen.size(), 3);
    EXPECT_EQ(Seen[0], Pictures::RecordCaption());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ballbox-\\d{4}-\\d\\d-\\d\\d-\\d{6}[.]mp4$"))
                    .match(Seen[1])
                    .hasMatch())
        << Seen[1].toStdString();
    EXPECT_TRUE(Seen[2].contains("*.mp4") && Seen[2].contains("*.webm")) << Seen[2].toStdString();
    ASSERT_TRUE(WaitFor([&] { return Recorder->Recording(); }));

    // The window shows the mark; the frame that went to the encoder is the view's image
    // without it.
    EXPECT_TRUE(TicksAddNoFrame()) << "a paused redraw adds no frame";
    StepAndWait();
    ASSERT_TRUE(Recorder->Mark().isVisible());
    EXPECT_TRUE(Recorder->Mark().Text().startsWith("REC 0:0"))
        << Recorder->Mark().Text().toStdString();
    const QImage Shown = NextFrame("recording-window");
    EXPECT_EQ(Frames.back(), Shown.convertToFormat(QImage::Format_RGB32));
    const QRect MarkArea = Recorder->Mark().geometry();
    EXPECT_TRUE(HasRed(Form1->grab().toImage(), MarkArea)) << "the window shows REC";
    EXPECT_FALSE(HasRed(Frames.back(), MarkArea)) << "the video holds no REC";
    Form1->grab().save("shots/recording-mark.png");
    // With the read-out shown the mark moves below it.
    Form1->StudyTools->ToggleHeadsUp();
    ASSERT_TRUE(WaitFor([] { return Form1->StudyTools->HeadsUpShown(); }));
    EXPECT_FALSE(Recorder->Mark().geometry().intersects(Form1->StudyTools->HeadsUp().geometry()));
    EXPECT_TRUE(Form1->rect().contains(Recorder->Mark().geometry()));
    Form1->grab().save("shots/recording-mark-and-read-out.png");
    Form1->StudyTools->ToggleHeadsUp();

    StepAndWait();
    EXPECT_NE(Frames[0], Frames[1]) << "the balls moved";
    // Going back and turning the view add no frame; a step forward over a recorded frame
    // does.
    PressInView(Qt::Key_Left);
    RotY = 30;
    EXPECT_TRUE(TicksAddNoFrame());
    RotY = 0;
    StepAndWait();
    ASSERT_EQ(Frames.size(), 3u);

    PressInView(Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(Recorder->Recording());
    EXPECT_FALSE(Recorder->Mark().isVisible());
    const std::size_t Recorded = Frames.size();
    PressInView(Qt::Key_N);
    EXPECT_TRUE(TicksAddNoFrame());
    EXPECT_EQ(Frames.size(), Recorded) << "no longer recorded";
}

TEST_F(ViewRecordingTest, TheFileHoldsTheStepsAtTheTimersPace) {
    Form1->Timer1->SetInterval(50);
    PressCtrlRAndAnswer(Form1, "pace.webm");
    ASSERT_TRUE(WaitFor([&] { return Recorder->Recording(); }));
    for (int I = 0; I < 3; ++I) {
        StepAndWait();
    }
    Form1->Timer1->SetInterval(25);  // the video keeps the pace it began with
    StepAndWait();
    PressInView(Qt::Key_R, Qt::ControlModifier);
    ASSERT_FALSE(Recorder->Recording());

    const TDecodedVideo Video = ReadVideo(Shell::FileNameBytes(InFolder("pace.webm")));
    ASSERT_EQ(Video.Error, "");
    EXPECT_EQ(Video.Codec, "vp9");
    EXPECT_EQ(Video.Width, 600);
    EXPECT_EQ(Video.Height, 600);
    EXPECT_EQ(Video.RateNumerator, 20);
    EXPECT_EQ(Video.RateDenominator, 1);
    ASSERT_EQ(Video.Pictures.size(), 4u);
    // The red ball, where the last frame drew it.
    const QPoint Red = OnScreen(-2 + 4 * -0.05, 1);
    const QColor Drawn = Frames.back().pixelColor(Red);
    EXPECT_TRUE(RecordingTest::Near(Video.At(3, Red.x(), Red.y()),
                                    {Drawn.red(), Drawn.green(), Drawn.blue()}, 40));
}

TEST_F(ViewRecordingTest, CtrlRWorksInAnyWindowAndTheMenuEntryFollows) {
    QWidget Other;
    Other.resize(200, 100);
    Other.show();
    QAction* Entry = Recorder->MenuEntry();
    EXPECT_EQ(Entry->text(), Pictures::RecordCaption() + "\tCtrl+R");
    PressCtrlRAndAnswer(&Other, "other.mp4");
    ASSERT_TRUE(WaitFor([&] { return Recorder->Recording(); }));
    EXPECT_EQ(Entry->text(), Pictures::StopRecordingCaption() + "\tCtrl+R");
    StepAndWait();
    Entry->trigger();
    EXPECT_FALSE(Recorder->Recording());
    EXPECT_EQ(Entry->text(), Pictures::RecordCaption() + "\tCtrl+R");
    EXPECT_EQ(ReadVideo(Shell::FileNameBytes(InFolder("other.mp4"))).Pictures.size(), 1u);
}

// The program's end finishes the file; a resize during the recording scales the frames
// to the size it began with.
TEST_F(ViewRecordingTest, TheEndOfTheProgramFinishesTheFile) {
    Recorder->Start(InFolder("end.mp4"));
    ASSERT_TRUE(Recorder->Recording());
    StepAndWait();
    Form1->resize(400, 300);
    ASSERT_TRUE(WaitFor([] { return Form1->size() == QSize(400, 300); }));
    StepAndWait();
    EXPECT_EQ(Frames.back().size(), QSize(400, 300));
    Recorder.reset();
    const TDecodedVideo Video = ReadVideo(Shell::FileNameBytes(InFolder("end.mp4")));
    ASSERT_EQ(Video.Error, "");
    EXPECT_EQ(Video.Pictures.size(), 2u);
    EXPECT_EQ(Video.Width, 600);
    EXPECT_EQ(Video.Height, 600);
}

TEST_F(ViewRecordingTest, AFailureSaysWhatFailedAndStopsTheRecording) {
    // A name the encoder does not write: nothing starts.
    {
        TBoxWatcher Boxes([](int, const QString&) { return true; });
        Recorder->Start(InFolder("view.avi"));
        ASSERT_TRUE(WaitFor([&] { return !Boxes.Seen().empty(); }));
        EXPECT_TRUE(Boxes.Seen().front().Text.startsWith("Could not record to '" +
                                                         InFolder("view.avi") + "': A video is"))
            << Boxes.Seen().front().Text.toStdString();
        EXPECT_FALSE(Recorder->Recording());
    }
    // A disk that fills up: the box names the file and the reason, the recording ends and
    // the file plays up to there.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Before{};
    getrlimit(RLIMIT_FSIZE, &Before);
    Recorder->Start(InFolder("full.mp4"));
    ASSERT_TRUE(Recorder->Recording());
    for (int I = 0; I < 3; ++I) {
        StepAndWait();
    }
    // What has reached the file so far plays (the frames are written beside the drawing),
    // and goes on playing after the failure.
    std::size_t Written = 0;
    ASSERT_TRUE(WaitFor([&] {
        Written = ReadVideo(Shell::FileNameBytes(InFolder("full.mp4"))).Pictures.size();
        return Written >= 2;
    }));
    rlimit Full = Before;
    Full.rlim_cur = QFileInfo(InFolder("full.mp4")).size();
    setrlimit(RLIMIT_FSIZE, &Full);
    TBoxWatcher Boxes([](int, const QString&) { return true; });
    for (int I = 0; I < 200 && Recorder->Recording(); ++I) {
        BallEngine::AddBall(20, 0.3, 1, 0.1 * (I % 10), 1, 0, 4 - 0.04 * I, 4, 0, 0);
        StepAndWait();
    }
    setrlimit(RLIMIT_FSIZE, &Before);
    EXPECT_FALSE(Recorder->Recording());
    ASSERT_TRUE(WaitFor([&] { return !Boxes.Seen().empty(); }));
    EXPECT_EQ(Boxes.Seen().front().Text, "The recording to '" + InFolder("full.mp4") +
                                             "' stopped: The video could not be written: File "
                                             "too large.");
    EXPECT_FALSE(Recorder->Mark().isVisible());
    EXPECT_GE(ReadVideo(Shell::FileNameBytes(InFolder("full.mp4"))).Pictures.size(), Written);
}

// A file that cannot be finished when the program ends: the box says so before the
// windows go, not in an event loop that no longer runs.
TEST_F(ViewRecordingTest, AFailureAtTheEndIsShownBeforeTheProgramEnds) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Before{};
    getrlimit(RLIMIT_FSIZE, &Before);
    Recorder->Start(InFolder("end-full.mp4"));
    for (int I = 0; I < 3; ++I) {
        StepAndWait();
    }
    ASSERT_TRUE(WaitFor([&] {
        return ReadVideo(Shell::FileNameBytes(InFolder("end-full.mp4"))).Pictures.size() >= 2;
    }));
    rlimit Full = Before;
    Full.rlim_cur = QFileInfo(InFolder("end-full.mp4")).size();
    setrlimit(RLIMIT_FSIZE, &Full);
    TBoxWatcher Boxes([](int, const QString&) { return true; });
    Recorder.reset();
    setrlimit(RLIMIT_FSIZE, &Before);
    ASSERT_FALSE(Boxes.Seen().empty());
    EXPECT_TRUE(Boxes.Seen().front().Text.startsWith("Could not finish the video '" +
                                                     InFolder("end-full.mp4") + "': "))
        << Boxes.Seen().front().Text.toStdString();
}

TEST(RecordingPace, IsOneFramePerStepOfTheTimer) {
    const struct {
        std::uint32_t Interval;
        int Numerator;
        int Denominator;
    } Cases[] = {
        {25, 1000, 25}, {7, 1000, 7}, {1, 1000, 1}, {0, 40, 1}, {4000000000u, 1000, 60000}};
    for (const auto& Case : Cases) {
        const Recording::TFrameRate Rate = Pictures::RateForInterval(Case.Interval);
        EXPECT_EQ(Rate.Numerator, Case.Numerator) << Case.Interval;
        EXPECT_EQ(Rate.Denominator, Case.Denominator) << Case.Interval;
    }
}

}  // namespace
