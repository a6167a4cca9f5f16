// Both windows as the program makes them, with a pile of balls whose frames take long.
// Input is posted before a frame, so that it is waiting while the frame runs, as input
// the user gives during a frame is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>
#include <bit>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "LongFrame.h"
#include "PostedEvents.h"
#include "Shell.h"
#include "Snapshot.h"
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

void PostKey(QWidget* Target, Qt::Key Key) {
    QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier));
    QCoreApplication::postEvent(Target, new QKeyEvent(QEvent::KeyRelease, Key, Qt::NoModifier));
}

void PostClick(QWidget* Target) {
    const QPointF Local = QRectF(Target->rect()).center();
    const QPointF Global = Target->mapToGlobal(Local);
    for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            Target,
            new QMouseEvent(Type, Local, Global, Qt::LeftButton,
                            Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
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

    int Advanced = 0;
};

struct TWayOut {
    const char* Name;
    std::function<void()> Post;
    // The world the action leaves, from the world before the frame.
    std::function<TWorldState(TWorldState)> After;
};

TWorldState Unchanged(TWorldState Before) {
    return Before;
}

std::vector<TWayOut> WaysOut() {
    return {
        {"EscInTheVisualizer", [] { PostKey(Form1, Qt::Key_Escape); }, Unchanged},
        {"EscInTheControlWindow", [] { PostKey(Form2->Edit11, Qt::Key_Escape); }, Unchanged},
        {"Clear", [] { PostClick(Form2->Button5); },
         [](TWorldState Before) {
             Before.Balls.clear();
             Before.Cursor = -1;
             return Before;
         }},
        {"SpaceOnClear", [] { PostKey(Form2->Button5, Qt::Key_Space); },
         [](TWorldState Before) {
             Before.Balls.clear();
             Before.Cursor = -1;
             return Before;
         }},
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

    EXPECT_TRUE(WorldNow() == Way.After(Before)) << "the world is not as before the frame";
    EXPECT_EQ(Advanced, 0);
    EXPECT_FALSE(LongFrame::InFrame());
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
        const QImage Abandoned = Form1->grabFramebuffer();

        // The same world in a frame that runs to its end: nothing in it moves.
        LongFrame::Tuning = {};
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

// The frame that came to its end is the one the engine computes alone, and what the user
// did meanwhile is not applied afterwards either.
TEST_F(LongFrameTest, RefusesOtherInputAndComputesTheFrameAsAlways) {
    // Any other window of the program, such as the Measurements window, takes no input.
    QWidget Other;
    auto* OtherButton = new QPushButton(QStringLiteral("Other"), &Other);
    bool OtherClicked = false;
    QObject::connect(OtherButton, &QPushButton::clicked, [&] { OtherClicked = true; });
    Other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Other));
    AddPile(120);
    const QString TypedBefore = Form2->Edit11->text();
    BallEngine::TWorldSnapshot Start;
    Start.Take();
    MakeEveryFrameLong();

    PostClick(Form2->Button2);  // "Create"
    PostKey(Form2->Edit11, Qt::Key_5);
    PostClick(Form1->Image3);     // the one-minute count
    PostClick(Form2->CheckBox1);  // "Wire"
    PostClick(OtherButton);
    QCoreApplication::postEvent(&Other, new QCloseEvent());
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

    // What the frame refused would come now, with what it posts in turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TimerRan; }));
    ASSERT_TRUE(PostedEventsHandled(5));
    EXPECT_TRUE(TimerRan);
    EXPECT_FALSE(TimerRanInFrame);
    EXPECT_EQ(BallEngine::BallCount(), 120);
    EXPECT_EQ(Form2->Edit11->text(), TypedBefore);
    EXPECT_FALSE(Form1->Timer2->Enabled());
    EXPECT_FALSE(Form2->CheckBox1->isChecked());
    EXPECT_FALSE(BallEngine::WireMode);
    EXPECT_FALSE(OtherClicked);
    EXPECT_TRUE(Other.isVisible());

    ASSERT_TRUE(Start.Restore());
    BallEngine::AdvanceAndDrawBalls();
    EXPECT_TRUE(WorldNow() == Long);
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
    EXPECT_EQ(BallEngine::BallCount(), 10);
    EXPECT_EQ(Advanced, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_TRUE(Looked);
    EXPECT_EQ(BallEngine::BallCount(), 11);
}

// Over the visualizer, or over the control window while the visualizer is hidden.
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
        bool OverTheWindow = false;
        // Looked at from inside the frame.
        PostLook([&] {
            InFrame = LongFrame::InFrame();
            if (const QCursor* Override = QGuiApplication::overrideCursor()) {
                Cursor = Override->shape();
            }
            for (QWidget* Window : QApplication::topLevelWidgets()) {
                auto* Label = qobject_cast<QLabel*>(Window);
                if (Label != nullptr && Label->isVisible()) {
                    Notice = Label->text();
                    OverTheWindow = Under->frameGeometry().contains(Label->geometry().center());
                }
            }
        });
        Form1->Render();
        EXPECT_TRUE(InFrame);
        EXPECT_EQ(Cursor, Qt::BusyCursor);
        EXPECT_EQ(Notice, LongFrame::NoticeText());
        EXPECT_TRUE(OverTheWindow);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        for (QWidget* Window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QLabel*>(Window) != nullptr) {
                EXPECT_FALSE(Window->isVisible());
            }
        }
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
