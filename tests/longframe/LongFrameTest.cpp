// Both windows as the program makes them, with a pile of balls whose frames take long.
// Input is posted before a frame, so that it is waiting while the frame runs, as input
// the user gives during a frame is; what the frame holds is delivered from the event
// loop after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <bit>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "GlBinding.h"
#include "HeadsUp.h"
#include "LongFrame.h"
#include "PostedClick.h"
#include "PostedEvents.h"
#include "Shell.h"
#include "Snapshot.h"
#include "StudyTools.h"
#include "Unit1.h"
#include "Unit2.h"

using namespace std::chrono_literals;

namespace {

// Every value a frame may change, as bits.
struct TWorldState {
    std::vector<std::array<std::uint64_t, 11>> Balls;
    std::int32_t Count = 0;
    std::int64_t Cursor = -1;  // list position of CurrentBall; -1 for none
    bool operator==(const TWorldState&) const = default;
};

std::uint64_t Bits(double Value) {
    return std::bit_cast<std::uint64_t>(Value);
}

TWorldState WorldNow() {
    using namespace BallEngine;
    TWorldState State;
    std::int64_t Position = 0;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next, ++Position) {
        State.Balls.push_back({Bits(Ball->TimeStep), Bits(Ball->Radius), Bits(Ball->Weight),
                               static_cast<std::uint32_t>(Ball->Polygons), Bits(Ball->ColorR),
                               Bits(Ball->ColorG), Bits(Ball->ColorB), Bits(Ball->X), Bits(Ball->Y),
                               Bits(Ball->SpeedX), Bits(Ball->SpeedY)});
        if (Ball == CurrentBall) {
            State.Cursor = Position;
        }
    }
    State.Count = CollisionCount;
    return State;
}

// Balls on one point with no nudge: every pair touches in every collision pass, so a
// frame costs the cube of the count whatever finds the pairs.
void AddPile(int Count) {
    std::mt19937_64 Engine(7);
    std::uniform_real_distribution<double> Speed(-0.01, 0.01);
    for (int Index = 0; Index < Count; ++Index) {
        BallEngine::AddBall(8, 0.5, 1 + Index % 3, 1, 0.5, 0.2, 0, 0, Speed(Engine), Speed(Engine));
    }
    BallEngine::SetOffsetX(0);
    BallEngine::SetOffsetY(0);
}

// A digit carries its text, as a key of the keyboard does.
void PostKey(QWidget* Target, Qt::Key Key) {
    const QString Text = Key >= Qt::Key_0 && Key <= Qt::Key_9
                             ? QString(QChar(static_cast<char16_t>(Key)))
                             : QString();
    for (const QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QCoreApplication::postEvent(Target, new QKeyEvent(Type, Key, Qt::NoModifier, Text));
    }
}

// Runs Look from the event loop at the first moment events are taken.
void PostLook(const std::function<void()>& Look) {
    QMetaObject::invokeMethod(qApp, Look, Qt::QueuedConnection);
}

class LongFrameTest : public testing::Test {
protected:
    void SetUp() override {
        Shell::Initialize();
        BallEngine::ClearBalls();
        BallEngine::SetGravity(9.81);
        BallEngine::SetOffsetX(0.05);
        BallEngine::SetOffsetY(0.05);
        BallEngine::CollisionCount = 0;
        Form1 = new TForm1();
        Form2 = new TForm2();
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
        // The frames come from the test alone.
        Form1->Timer1->SetInterval(0);
        QObject::connect(Form1, &TForm1::WorldAdvanced, [this] { ++Advanced; });
    }
    void TearDown() override {
        LongFrame::Tuning = {};
        EXPECT_TRUE(QTest::qWaitFor([] { return !LongFrame::InputWaiting(); }, 5000));
        delete Form2;
        Form2 = nullptr;
        delete Form1;
        Form1 = nullptr;
        BallEngine::ClearBalls();
        BallEngine::SetOffsetX(0.05);
        BallEngine::SetOffsetY(0.05);
    }

    // Any frame that reaches the hook is a long one.
    static void MakeEveryFrameLong() { LongFrame::Tuning.LongAfter = 0ms; }

    // Waits until the input held by the last long frame has run; the frames after it
    // are short again.
    static void DeliverHeld() {
        LongFrame::Tuning = {};
        ASSERT_TRUE(QTest::qWaitFor([] { return !LongFrame::InputWaiting(); }, 5000));
    }

    static QString NoticeInside(QWidget* Owner) {
        QWidget* Notice = LongFrame::ShownNotice();
        if (Notice == nullptr || Notice->parentWidget() != Owner) {
            return {};
        }
        return static_cast<QLabel*>(Notice)->text();
    }

    int Advanced = 0;
};

struct TWayOut {
    const char* Name;
    std::function<void()> Post;
    // The world the action leaves, from the world before the frame.
    std::function<TWorldState(TWorldState)> After;
    bool Pauses = false;
};

TWorldState Unchanged(TWorldState Before) {
    return Before;
}

TWorldState Emptied(TWorldState Before) {
    Before.Balls.clear();
    Before.Cursor = -1;
    return Before;
}

std::vector<TWayOut> WaysOut() {
    return {
        {"EscInTheVisualizer", [] { PostKey(Form1, Qt::Key_Escape); }, Unchanged, true},
        {"EscInTheControlWindow", [] { PostKey(Form2->Edit11, Qt::Key_Escape); }, Unchanged, true},
        {"Clear", [] { PostClick(Form2->Button5); }, Emptied},
        {"SpaceOnClear", [] { PostKey(Form2->Button5, Qt::Key_Space); }, Emptied},
        {"RemoveNewest", [] { PostClick(Form2->Button10); },
         [](TWorldState Before) {
             Before.Balls.erase(Before.Balls.begin());
             Before.Cursor -= 1;  // it was on the newest ball, which is gone
             return Before;
         }},
        {"ChangeDelay",
         [] {
             Form2->Edit11->setText(QStringLiteral("7"));
             PostClick(Form2->Button9);
         },
         Unchanged},
        {"CloseTheControlWindow", [] { QCoreApplication::postEvent(Form2, new QCloseEvent()); },
         Unchanged},
        {"CloseTheVisualizer", [] { QCoreApplication::postEvent(Form1, new QCloseEvent()); },
         Unchanged},
    };
}

class WayOutOfALongFrame : public LongFrameTest, public testing::WithParamInterface<int> {};

TEST_P(WayOutOfALongFrame, AbandonsTheFrameAndRunsOnTheWorldAsItWasBefore) {
    const TWayOut Way = WaysOut()[GetParam()];
    SCOPED_TRACE(Way.Name);
    AddPile(60);
    BallEngine::CollisionCount = 12345;
    const TWorldState Before = WorldNow();
    ASSERT_EQ(Before.Cursor, 0);  // AddBall leaves it on the newest ball
    MakeEveryFrameLong();

    Way.Post();
    Form1->Render();
    EXPECT_TRUE(WorldNow() == Before) << "the world is not as before the frame";
    EXPECT_EQ(Advanced, 0);
    EXPECT_FALSE(LongFrame::InFrame());
    DeliverHeld();

    EXPECT_TRUE(WorldNow() == Way.After(Before)) << "the action did not run on that world";
    EXPECT_EQ(Form1->StudyTools->Paused(), Way.Pauses);
    EXPECT_EQ(NoticeInside(Form1), Way.Pauses ? LongFrame::PausedNoticeText() : QString());
    const std::string Name = Way.Name;
    if (Name == "ChangeDelay") {
        EXPECT_EQ(Form1->Timer1->Interval(), 7u);
        Form1->Timer1->SetInterval(0);
    }
    if (Name == "Clear" || Name == "SpaceOnClear") {
        EXPECT_EQ(Form2->Label14->text(), QStringLiteral("0"));
    }
    if (Name == "RemoveNewest") {
        EXPECT_EQ(Form2->Label14->text(), QString::number(Before.Balls.size() - 1));
    }
    if (Name.starts_with("Close")) {
        EXPECT_FALSE(
            (Name == "CloseTheVisualizer" ? static_cast<QWidget*>(Form1) : Form2)->isVisible());
        // The program is ending: no frame runs any more.
        Form1->Render();
        EXPECT_TRUE(WorldNow() == Before);
    } else {
        // The next frame runs as usual.
        LongFrame::Tuning = {};
        BallEngine::SetOffsetX(0.05);
        Form1->Render();
        EXPECT_EQ(Advanced, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutOfALongFrame,
                         testing::Range(0, static_cast<int>(WaysOut().size())),
                         [](const testing::TestParamInfo<int>& Info) {
                             return std::string(WaysOut()[Info.param].Name);
                         });

// Balls that stand still on a grid, none touching, the newest red: a frame moves none of
// them, and one abandoned part-way has drawn only some.
void AddStillGrid() {
    BallEngine::SetGravity(0);
    for (int Row = -3; Row <= 3; ++Row) {
        for (int Column = -3; Column <= 3; ++Column) {
            BallEngine::AddBall(12, 0.3, 1, 0.9, 0.9, 0.9, Column, Row, 0, 0);
        }
    }
    BallEngine::AddBall(12, 0.4, 1, 1, 0, 0, 4, 4, 0, 0);
}

// With the delay at 0 no frame follows the abandoned one: the picture it leaves is the
// one the user keeps looking at, and it must show the world the way out has left.
TEST_F(LongFrameTest, TheAbandonedFramesPictureShowsTheWorldAfterTheWayOut) {
    ASSERT_TRUE(QTest::qWaitFor([] { return Form1->HasContext(); }));
    for (const TWayOut& Way : WaysOut()) {
        const std::string Name = Way.Name;
        if (Name != "EscInTheVisualizer" && Name != "Clear" && Name != "RemoveNewest") {
            continue;
        }
        SCOPED_TRACE(Name);
        BallEngine::ClearBalls();
        AddStillGrid();
        const int Before = Advanced;
        MakeEveryFrameLong();
        Way.Post();
        Form1->Render();
        ASSERT_EQ(Advanced, Before) << "the frame was not abandoned";
        DeliverHeld();
        const QImage Abandoned = Form1->grabFramebuffer();

        // The same world in a frame that runs to its end: nothing in it moves.
        Form1->Render();
        ASSERT_EQ(Advanced, Before + 1);
        const QImage Whole = Form1->grabFramebuffer();
        EXPECT_TRUE(Abandoned == Whole) << "the picture is not the world's";
        if (Abandoned != Whole) {
            Abandoned.save(QStringLiteral("abandoned-%1.png").arg(QString::fromStdString(Name)));
            Whole.save(QStringLiteral("whole-%1.png").arg(QString::fromStdString(Name)));
        }
    }
}

// The frame that came to its end is the one the engine computes alone; what the user did
// meanwhile runs after it, in the order given.
TEST_F(LongFrameTest, HoldsOtherInputAndDeliversItInOrderAfterTheFrame) {
    // Any other window of the program, such as the Measurements window, waits as well.
    QWidget Other;
    auto* OtherButton = new QPushButton(QStringLiteral("Other"), &Other);
    bool OtherClicked = false;
    QObject::connect(OtherButton, &QPushButton::clicked, [&] { OtherClicked = true; });
    Other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Other));
    AddPile(120);
    Form2->CheckBox5->setChecked(false);  // X is read from its edit
    Form2->Edit7->setText(QStringLiteral("0"));
    BallEngine::TWorldSnapshot Start;
    Start.Take();
    MakeEveryFrameLong();

    // Five clicks on "Create", a digit typed into the edit of X before each of the last
    // four.
    PostClick(Form2->Button2);
    for (const Qt::Key Digit : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) {
        PostKey(Form2->Edit7, Digit);
        PostClick(Form2->Button2);
    }
    PostClick(Form1->Image3);     // the one-minute count
    PostClick(Form2->CheckBox1);  // "Wire"
    PostClick(OtherButton);
    bool Looked = false;
    PostLook([&] { Looked = LongFrame::InFrame(); });
    // No timer fires inside the frame: the frame timer's ticks and the timed handlers
    // wait for its end.
    bool TimerRan = false;
    bool TimerRanInFrame = false;
    QTimer Due;
    Due.setSingleShot(true);
    QObject::connect(&Due, &QTimer::timeout, [&] {
        TimerRan = true;
        TimerRanInFrame = LongFrame::InFrame();
    });
    Due.start(1);
    QTest::qSleep(5);  // due before the frame starts
    Form1->Render();
    ASSERT_TRUE(Looked) << "the frame took no events";
    const TWorldState Long = WorldNow();
    EXPECT_EQ(Advanced, 1);
    EXPECT_EQ(BallEngine::BallCount(), 120) << "input ran inside the frame";
    EXPECT_EQ(Form2->Edit7->text(), QStringLiteral("0"));

    DeliverHeld();
    EXPECT_TRUE(QTest::qWaitFor([&] { return TimerRan; }, 5000));
    EXPECT_FALSE(TimerRanInFrame);
    EXPECT_EQ(Form2->Edit7->text(), QStringLiteral("01234"));
    ASSERT_EQ(BallEngine::BallCount(), 125);
    std::vector<double> Xs;  // newest first
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Xs.size() < 5; Ball = Ball->Next) {
        Xs.push_back(Ball->X);
    }
    EXPECT_EQ(Xs, (std::vector<double>{1234, 123, 12, 1, 0}));
    EXPECT_TRUE(Form1->Timer2->Enabled());
    EXPECT_TRUE(Form2->CheckBox1->isChecked());
    EXPECT_TRUE(BallEngine::WireMode);
    EXPECT_TRUE(OtherClicked);
    BallEngine::WireMode = false;

    // The balls of the pile are where the engine alone takes them.
    for (int Created = 0; Created < 5; ++Created) {
        BallEngine::RemoveLastBall();
    }
    const TWorldState Piled = WorldNow();
    ASSERT_TRUE(Start.Restore());
    BallEngine::AdvanceAndDrawBalls();
    EXPECT_TRUE(WorldNow().Balls == Piled.Balls);
    EXPECT_EQ(Long.Count, WorldNow().Count);
}

// What a drag carries lives only as long as the drag: a drop during a long frame is
// refused, never held for later.
TEST_F(LongFrameTest, RefusesADragDuringALongFrame) {
    struct TDropTarget : QWidget {
        int DragEvents = 0;
        bool event(QEvent* Event) override {
            if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::Drop) {
                ++DragEvents;
                Event->accept();
                return true;
            }
            return QWidget::event(Event);
        }
    } Target;
    Target.setAcceptDrops(true);
    Target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Target));
    AddPile(120);
    MakeEveryFrameLong();
    QMimeData Data;
    Data.setText(QStringLiteral("Data.txt"));
    bool Accepted = true;
    PostLook([&] {
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Target, &Enter);
        Accepted = Enter.isAccepted();
    });
    Form1->Render();
    DeliverHeld();
    EXPECT_FALSE(Accepted);
    EXPECT_EQ(Target.DragEvents, 0);
}

// A frame asked for before the held input has run still runs, and what it holds comes
// after what the frame before it held.
TEST_F(LongFrameTest, AFrameBeforeTheDeliveryRunsAndItsInputComesAfter) {
    AddPile(120);
    Form2->CheckBox5->setChecked(false);
    Form2->Edit7->setText(QStringLiteral("1"));
    MakeEveryFrameLong();
    PostClick(Form2->Button2);
    Form1->Render();
    PostKey(Form2->Edit7, Qt::Key_2);
    PostClick(Form2->Button2);
    Form1->Render();
    EXPECT_EQ(Advanced, 2);
    DeliverHeld();
    ASSERT_EQ(BallEngine::BallCount(), 122);
    EXPECT_EQ(BallEngine::BallHead->X, 12);
    EXPECT_EQ(BallEngine::BallHead->Next->X, 1);
}

// Clicks and keys as the window system gives them, in the middle of the frame.
TEST_F(LongFrameTest, ClicksAndKeysGivenInTheFrameRunAfterIt) {
    AddPile(120);
    Form2->CheckBox5->setChecked(false);
    Form2->Edit7->setText(QStringLiteral("0"));
    MakeEveryFrameLong();
    int CountInFrame = -1;
    PostLook([&] {
        QTest::mouseClick(Form2->Button2, Qt::LeftButton);
        QTest::keyClick(Form2->Edit7, Qt::Key_7);
        QTest::mouseClick(Form2->Button2, Qt::LeftButton);
        CountInFrame = BallEngine::BallCount();
    });
    Form1->Render();
    EXPECT_EQ(CountInFrame, 120);
    DeliverHeld();
    ASSERT_EQ(BallEngine::BallCount(), 122);
    EXPECT_EQ(BallEngine::BallHead->X, 7);
    EXPECT_EQ(BallEngine::BallHead->Next->X, 0);
    EXPECT_EQ(Form2->Edit7->text(), QStringLiteral("07"));
}

// The ball that "Create" makes during a long frame is the one that the remove-newest
// button, clicked after it, takes away again.
TEST_F(LongFrameTest, CreateThenRemoveNewestLeavesTheWorldAsBeforeTheFrame) {
    AddPile(60);
    const TWorldState Before = WorldNow();
    MakeEveryFrameLong();
    PostClick(Form2->Button2);
    PostClick(Form2->Button10);
    Form1->Render();
    DeliverHeld();
    EXPECT_EQ(Advanced, 0);
    EXPECT_EQ(WorldNow().Balls, Before.Balls);
    EXPECT_EQ(Form2->Label14->text(), QStringLiteral("60"));
}

TEST_F(LongFrameTest, EscPausesTheReadOutSaysSoAndSpaceResumes) {
    AddPile(60);
    QTest::keyClick(Form1, Qt::Key_H);  // the read-out
    MakeEveryFrameLong();
    PostKey(Form1, Qt::Key_Escape);
    Form1->Render();
    DeliverHeld();
    ASSERT_TRUE(Form1->StudyTools->Paused());
    EXPECT_TRUE(Form1->StudyTools->HeadsUp().Items().front().contains(QStringLiteral("PAUSED")));
    EXPECT_EQ(NoticeInside(Form1), LongFrame::PausedNoticeText());
    // It stays in the middle of the window as the window takes a new size.
    const QSize Larger = Form1->size() + QSize(60, 40);
    Form1->resize(Larger);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form1->size() == Larger; }, 5000));
    const QPoint Off = LongFrame::ShownNotice()->geometry().center() - Form1->rect().center();
    EXPECT_LE(Off.manhattanLength(), 2);

    QTest::keyClick(Form1, Qt::Key_Space);
    EXPECT_FALSE(Form1->StudyTools->Paused());
    EXPECT_EQ(LongFrame::ShownNotice(), nullptr);
}

// Outside a long frame Esc is no way out of anything: a short frame and the keys after it
// run as before.
TEST_F(LongFrameTest, EscOutsideALongFrameDoesNotPause) {
    AddPile(10);
    PostKey(Form1, Qt::Key_Escape);
    Form1->Render();
    QCoreApplication::processEvents();
    QTest::keyClick(Form1, Qt::Key_Escape);
    EXPECT_FALSE(Form1->StudyTools->Paused());
    EXPECT_EQ(Advanced, 1);
    EXPECT_EQ(LongFrame::ShownNotice(), nullptr);
}

TEST_F(LongFrameTest, AShortFrameTakesNoEventAndTheClickRunsAfterIt) {
    // Short however slowly the machine runs it.
    LongFrame::Tuning.LongAfter = std::chrono::hours(1);
    AddPile(10);
    bool Looked = false;
    PostClick(Form2->Button2);  // "Create"
    PostLook([&] { Looked = true; });
    Form1->Render();
    EXPECT_FALSE(Looked);
    EXPECT_FALSE(LongFrame::InputWaiting());
    EXPECT_EQ(BallEngine::BallCount(), 10);
    EXPECT_EQ(Advanced, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_TRUE(Looked);
    EXPECT_EQ(BallEngine::BallCount(), 11);
}

// The new size reaches the view only once the frame is over: the whole frame is drawn
// with one projection into one buffer.
TEST_F(LongFrameTest, AResizeDuringALongFrameWaitsForItsEnd) {
    static int InFrame = 0;
    static int After = 0;
    InFrame = 0;
    After = 0;
    const auto KeptOrtho = GlBinding::Gl.glOrtho;
    static decltype(GlBinding::Gl.glOrtho) Ortho;
    Ortho = KeptOrtho;
    // Only the resize handler sets an orthographic projection.
    GlBinding::Gl.glOrtho = [](GLdouble L, GLdouble R, GLdouble B, GLdouble T, GLdouble N,
                               GLdouble F) {
        ++(LongFrame::InFrame() ? InFrame : After);
        Ortho(L, R, B, T, N, F);
    };
    AddPile(120);
    MakeEveryFrameLong();
    const QSize Larger = Form1->size() + QSize(40, 30);
    PostLook([&] {
        Form1->resize(Larger);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Form1->windowHandle()->geometry().size() == Larger; }, 5000));
    });
    Form1->Render();
    EXPECT_EQ(InFrame, 0);
    DeliverHeld();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->size() == Larger; }, 5000));
    EXPECT_GT(After, 0);
    GlBinding::Gl.glOrtho = KeptOrtho;
}

// A failure inside a frame leaves no ball stepped and others not: the world is as before
// the frame, one error box says what went wrong, and the world is paused, so that the
// next ticks do not fail again.
TEST_F(LongFrameTest, AFailedFrameRestoresTheWorldPausesAndReportsOnce) {
    static int Calls = 0;
    Calls = 0;
    const auto KeptPush = GlBinding::Gl.glPushMatrix;
    static decltype(GlBinding::Gl.glPushMatrix) Push;
    Push = KeptPush;
    // Every frame pass fails after some balls have been drawn; a paused world still draws.
    GlBinding::Gl.glPushMatrix = [] {
        if (!Form1->StudyTools->Paused() && ++Calls % 20 == 0) {
            throw std::bad_alloc();
        }
        Push();
    };
    AddPile(60);
    const TWorldState Before = WorldNow();
    int Boxes = 0;
    QString Shown;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++Boxes;
            Shown = Box->text();
            Box->done(0);
        }
    });
    Watch.start(5);
    int Clears = 0;
    static int* ClearCount = nullptr;
    ClearCount = &Clears;
    const auto KeptClear = GlBinding::Gl.glClear;
    static decltype(GlBinding::Gl.glClear) Clear;
    Clear = KeptClear;
    GlBinding::Gl.glClear = [](GLbitfield Mask) {
        ++*ClearCount;
        Clear(Mask);
    };
    Form1->Timer1->SetInterval(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Boxes > 0 && Clears > 20; }, 10000));
    Form1->Timer1->SetInterval(0);
    GlBinding::Gl.glPushMatrix = KeptPush;
    GlBinding::Gl.glClear = KeptClear;

    EXPECT_EQ(Boxes, 1);
    EXPECT_TRUE(Shown.startsWith(QStringLiteral("Out of memory"))) << Shown.toStdString();
    EXPECT_TRUE(Form1->StudyTools->Paused());
    EXPECT_TRUE(WorldNow() == Before);
    EXPECT_EQ(Advanced, 0);
}

// A paused world with so many balls that drawing them takes long: the notice shows, input
// waits for the end of the drawing, and "Clear" ends it at once.
TEST_F(LongFrameTest, ALongRedrawIsCoveredAsALongFrameIs) {
    AddPile(60);
    Form1->SetPaused(true);
    MakeEveryFrameLong();
    QString Notice;
    PostClick(Form2->Button2);  // "Create"
    PostLook([&] { Notice = NoticeInside(Form1); });
    Form1->Timer1Timer();
    EXPECT_EQ(Notice, LongFrame::NoticeText());
    EXPECT_EQ(BallEngine::BallCount(), 60);
    DeliverHeld();
    EXPECT_EQ(BallEngine::BallCount(), 61);

    bool Abandoned = false;
    MakeEveryFrameLong();
    PostClick(Form2->Button5);  // "Clear"
    PostLook([&] { Abandoned = true; });
    Form1->Timer1Timer();
    EXPECT_TRUE(Abandoned);
    DeliverHeld();
    EXPECT_EQ(BallEngine::BallCount(), 0);
    EXPECT_EQ(Advanced, 0);
}

// The lit pixels of an image away from its middle, where the balls of a pile lie.
int LitPixelsAwayFromTheMiddle(const QImage& Image) {
    const QRect Middle(Image.width() / 3, Image.height() / 3, Image.width() / 3,
                       Image.height() / 3);
    int Lit = 0;
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            Lit += !Middle.contains(X, Y) && (Image.pixel(X, Y) & 0xFFFFFF) != 0;
        }
    }
    return Lit;
}

// While the frame runs the view shows the world with its box, not the half-drawn image;
// once it is over the image is the one the same frame draws when it is short.
TEST_F(LongFrameTest, TheViewShowsTheWorldDuringALongFrameAndTheWholeFrameAfterIt) {
    AddPile(120);
    BallEngine::TWorldSnapshot Start;
    Start.Take();
    MakeEveryFrameLong();
    QImage During;
    PostLook([&] { During = Form1->grabFramebuffer(); });
    Form1->Render();
    const QImage Long = Form1->grabFramebuffer();
    DeliverHeld();
    LongFrame::Tuning.LongAfter = std::chrono::hours(1);

    ASSERT_TRUE(Start.Restore());
    Form1->Render();
    const QImage Short = Form1->grabFramebuffer();
    ASSERT_FALSE(During.isNull());
    EXPECT_GT(LitPixelsAwayFromTheMiddle(During), 1000) << "the box is not shown";
    EXPECT_TRUE(Long == Short) << "the long frame's image differs";
    EXPECT_EQ(Advanced, 2);
}

// Inside the visualizer, or inside the control window while the visualizer is hidden.
TEST_F(LongFrameTest, ShowsTheBusyCursorAndTheNoticeWhileTheFrameRuns) {
    AddPile(120);
    MakeEveryFrameLong();
    for (const bool VisualizerShown : {true, false}) {
        SCOPED_TRACE(VisualizerShown ? "visualizer shown" : "visualizer hidden");
        Form1->setVisible(VisualizerShown);
        QWidget* Under = VisualizerShown ? static_cast<QWidget*>(Form1) : Form2;
        bool InFrame = false;
        Qt::CursorShape Cursor = Qt::ArrowCursor;
        QString Notice;
        bool Inside = false;
        int Windows = 0;
        // Looked at from inside the frame.
        PostLook([&] {
            InFrame = LongFrame::InFrame();
            if (const QCursor* Override = QGuiApplication::overrideCursor()) {
                Cursor = Override->shape();
            }
            Notice = NoticeInside(Under);
            if (QWidget* Shown = LongFrame::ShownNotice()) {
                const QPoint Off = Shown->geometry().center() - Under->rect().center();
                Inside = Under->rect().contains(Shown->geometry()) && Off.manhattanLength() <= 2;
            }
            for (QWidget* Window : QApplication::topLevelWidgets()) {
                Windows += Window->isVisible() ? 1 : 0;
            }
        });
        Form1->Render();
        EXPECT_TRUE(InFrame);
        EXPECT_EQ(Cursor, Qt::BusyCursor);
        EXPECT_EQ(Notice, LongFrame::NoticeText());
        EXPECT_TRUE(Inside);
        EXPECT_EQ(Windows, VisualizerShown ? 2 : 1) << "the notice is a window of its own";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(LongFrame::ShownNotice(), nullptr);
        DeliverHeld();
    }
}

// The result box of the one-minute count opens after the frame, with the frame's whole
// count, even when its time came while the frame ran.
TEST_F(LongFrameTest, TheCountsResultBoxWaitsForTheEndOfTheFrame) {
    AddPile(120);
    Form1->Image3Click();
    MakeEveryFrameLong();
    // Watches from before the frame: a box opened inside it would be seen and closed
    // from the box's own event loop.
    QString Shown;
    bool OpenedInFrame = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Shown = Box->text();
            OpenedInFrame = LongFrame::InFrame();
            Box->done(0);
        }
    });
    Watch.start(5);
    emit Form1->Timer2->OnTimer();  // its minute is over just as the frame starts
    bool Looked = false;
    PostLook([&] { Looked = LongFrame::InFrame(); });
    Form1->Render();
    ASSERT_TRUE(Looked);
    const std::int32_t CountAtTheEnd = BallEngine::CollisionCount;
    ASSERT_GT(CountAtTheEnd, 0);
    EXPECT_TRUE(Shown.isEmpty());

    EXPECT_TRUE(QTest::qWaitFor([&] { return !Shown.isEmpty(); }, 10000));
    EXPECT_EQ(Shown, Shell::IntToText(CountAtTheEnd));
    EXPECT_FALSE(OpenedInFrame);
    EXPECT_EQ(BallEngine::CollisionCount, 0);
}

}  // namespace
