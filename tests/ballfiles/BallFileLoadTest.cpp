// The load button with the real windows: a long load shows its progress dialog and can be
// cancelled, the windows stand still meanwhile, and the ball limit reaches the error box.
#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "BallFileLoad.h"
#include "ControlWindowFixture.h"
#include "CurrentFolder.h"
#include "PostedEvents.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

using namespace std::chrono_literals;

const std::string Record = "20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n";

// Sees every progress dialog that is shown, and runs a step once it is up: the step runs
// from the event processing of the load, as a person's actions would.
class TDialogWatch : public QObject {
public:
    explicit TDialogWatch(std::function<void(QProgressDialog*)> WhileUp = {})
        : WhileUp(std::move(WhileUp)) {
        qApp->installEventFilter(this);
    }
    ~TDialogWatch() override { qApp->removeEventFilter(this); }

    int Shown = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        auto* Dialog = qobject_cast<QProgressDialog*>(Watched);
        if (Dialog != nullptr && Event->type() == QEvent::Show) {
            ++Shown;
            if (WhileUp) {
                QMetaObject::invokeMethod(
                    qApp, [this, Dialog] { WhileUp(Dialog); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void(QProgressDialog*)> WhileUp;
};

// Waits until a timer of IntervalMs that no window holds, started now, has fired Times
// times: each timer of a window with that interval, running since before, has then come
// due as often, however slowly the machine runs.
bool WaitForTicks(int IntervalMs, int Times) {
    QTimer Clock;
    int Fired = 0;
    QObject::connect(&Clock, &QTimer::timeout, [&Fired] { ++Fired; });
    Clock.start(IntervalMs);
    return QTest::qWaitFor([&Fired, Times] { return Fired >= Times; }, 60000);
}

// The list as it stands, to compare before and after a load.
struct TListState {
    BallEngine::TBall* Head = BallEngine::BallHead;
    BallEngine::TBall* Cursor = BallEngine::CurrentBall;
    std::int32_t Count = BallEngine::BallCount();
    std::vector<double> Places;

    TListState() {
        for (const BallEngine::TBall* Ball = Head; Ball != nullptr; Ball = Ball->Next) {
            Places.insert(Places.end(), {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY});
        }
    }
    bool operator==(const TListState&) const = default;
};

class BallFileLoadTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.Entered());
        ControlWindowTest::SetUp();
        QObject::connect(Form1, &TForm1::WorldAdvanced, [this] { ++Frames; });
    }
    void TearDown() override {
        BallFiles::ProgressDelay = 500ms;
        ControlWindowTest::TearDown();
    }
    void WriteDataFile(const std::string& Text) { Folder.Write(QStringLiteral("Data.txt"), Text); }
    // A file that takes many blocks to read, ending as Tail says.
    void WriteLongFile(const std::string& Tail = {}) {
        std::string Text;
        for (int Index = 0; Index < 100000; ++Index) {
            Text += Record;
        }
        WriteDataFile(Text + Tail);
    }
    // Two created balls in the box, moving under a fast frame timer.
    void StartAFastWorld() {
        Click(Form2->Button2);
        Click(Form2->Button2);
        Form1->Timer1->SetInterval(1);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Frames > 3; }));
    }

    int Frames = 0;

private:
    TCurrentFolder Folder;
};

TEST_F(BallFileLoadTest, ASmallFileNeverShowsTheDialog) {
    WriteDataFile(Record + Record);
    TDialogWatch Watch;
    Click(Form2->Button11);
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(Watch.Shown, 0);
    EXPECT_EQ(BallEngine::BallCount(), 2);
    EXPECT_EQ(Form2->Label14->text(), "2");
}

// While the dialog is up, the frame timer's ticks pass without a frame, and a click on the
// control window creates nothing; Cancel then leaves the list exactly as before the click.
TEST_F(BallFileLoadTest, CancelTakesBackTheLoadAndNothingMovedMeanwhile) {
    StartAFastWorld();
    WriteLongFile();
    BallFiles::ProgressDelay = 0ms;
    const TListState Before;
    const std::int32_t Contacts = BallEngine::CollisionCount;
    bool Checked = false;
    TDialogWatch Watch([&](QProgressDialog* Dialog) {
        const int FramesAtShow = Frames;
        ASSERT_TRUE(WaitForTicks(1, 200));  // some 200 ticks of the frame timer
        Click(Form2->Button2);
        EXPECT_EQ(Frames, FramesAtShow);
        EXPECT_EQ(BallEngine::CollisionCount, Contacts);
        EXPECT_EQ(QApplication::activeModalWidget(), Dialog);
        EXPECT_EQ(Dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_GT(Dialog->value(), 0);
        EXPECT_LT(Dialog->value(), Dialog->maximum());
        EXPECT_GT(BallEngine::BallCount(), Before.Count);
        Checked = true;
        QPushButton* Cancel = Dialog->findChild<QPushButton*>();
        ASSERT_NE(Cancel, nullptr);
        EXPECT_EQ(Cancel->text(), "Cancel");
        Click(Cancel);
    });
    Click(Form2->Button11);
    EXPECT_TRUE(Checked);
    EXPECT_EQ(Watch.Shown, 1);
    const TListState After;
    EXPECT_TRUE(After == Before) << "the list differs from the one before the load";
    EXPECT_EQ(Form2->Label14->text(), "2");
    EXPECT_EQ(Form1->Timer1->Interval(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    const int FramesAfter = Frames;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frames > FramesAfter + 3; }))
        << "the frames did not go on after the load";
}

// Escape and the dialog's close box cancel as its button does.
TEST_F(BallFileLoadTest, EscapeOrClosingTheDialogCancelsToo) {
    const struct {
        const char* Name;
        std::function<void(QProgressDialog*)> Cancel;
    } Cases[] = {
        {"Escape", [](QProgressDialog* Dialog) { QTest::keyClick(Dialog, Qt::Key_Escape); }},
        {"close box", [](QProgressDialog* Dialog) { Dialog->close(); }},
    };
    WriteLongFile();
    BallFiles::ProgressDelay = 0ms;
    Click(Form2->Button2);
    for (const auto& Case : Cases) {
        const TListState Before;
        TDialogWatch Watch(Case.Cancel);
        Click(Form2->Button11);
        EXPECT_EQ(Watch.Shown, 1) << Case.Name;
        EXPECT_TRUE(TListState() == Before) << Case.Name;
    }
}

TEST_F(BallFileLoadTest, AnErrorInALongLoadKeepsTheBallsBeforeIt) {
    WriteLongFile("20 0,5 1 1 0 0 -2 3 0.01 0\n" + Record);
    BallFiles::ProgressDelay = 0ms;
    Form1->Timer1->SetInterval(0);  // no frames over the balls that stay
    Click(Form2->Button2);
    TDialogWatch Watch;
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button11); }), "Invalid numeric input.");
    EXPECT_EQ(Watch.Shown, 1);
    EXPECT_EQ(BallEngine::BallCount(), 100001);
    EXPECT_EQ(Form2->Label14->text(), "1");
}

// The one-minute count's tick that falls due during a load comes once the load is over.
TEST_F(BallFileLoadTest, AContactCountDueDuringTheLoadIsShownAfterIt) {
    WriteLongFile();
    BallFiles::ProgressDelay = 0ms;
    Form1->Timer1->SetInterval(0);  // no frames over the balls loaded
    Form1->Timer2->SetInterval(1000);
    bool Loading = false;
    bool TickDuringLoad = false;
    QObject::connect(Form1->Timer2, &TTimer::OnTimer, [&] {
        TickDuringLoad |= Loading;
        // The count's box must not still be up at the next tick a second on: that tick
        // would open a second box, as a box left open a whole minute does in the program.
        Form1->Timer2->SetInterval(60000);
    });
    TDialogWatch Watch([&](QProgressDialog*) {
        Loading = true;
        // A count started just before, however long the load took to show its dialog;
        // it falls due meanwhile.
        Form1->Image3Click();
        EXPECT_TRUE(WaitForTicks(1000, 1));
    });
    EXPECT_EQ(ErrorBoxAfter([&] {
                  Click(Form2->Button11);
                  Loading = false;
              }),
              "0");
    EXPECT_FALSE(TickDuringLoad);
    EXPECT_EQ(BallEngine::BallCount(), 100000);
}

// At the limit, Create and the load button both end in the error box and add nothing more.
TEST_F(BallFileLoadTest, TheBallLimitReachesTheErrorBox) {
    for (std::int32_t Index = 0; Index < BallEngine::MaxBalls - 1; ++Index) {
        BallEngine::AddBall(20, 0, 1, 1, 1, 1, 0, 0, 0, 0);
    }
    Form1->Timer1->SetInterval(0);
    WriteDataFile(Record + Record);
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button11); }), "Too many balls: at most 1000000.");
    EXPECT_EQ(BallEngine::BallCount(), BallEngine::MaxBalls);
    EXPECT_EQ(BallEngine::BallHead->Radius, 0.2);
    EXPECT_EQ(Form2->Label14->text(), "-");

    const QString Shown = Form2->Label25->text();
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button2); }), "Too many balls: at most 1000000.");
    EXPECT_EQ(BallEngine::BallCount(), BallEngine::MaxBalls);
    EXPECT_EQ(Form2->Label25->text(), Shown);

    Click(Form2->Button10);
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button2); }), QString());
    EXPECT_EQ(Form2->Label14->text(), "1000000");
}

}  // namespace
