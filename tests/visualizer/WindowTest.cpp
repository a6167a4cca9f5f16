// The visualizer window on a display of its own: its frames read back as pixels, its
// click zones clicked, its timers and boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>

#include "BallEngine.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

// Finds the columns of the white pixels of one row.
std::vector<int> WhiteColumns(const QImage& Frame, int Row) {
    std::vector<int> Columns;
    for (int X = 0; X < Frame.width(); ++X) {
        if (IsWhite(Frame.pixelColor(X, Row))) {
            Columns.push_back(X);
        }
    }
    return Columns;
}

std::vector<int> WhiteRows(const QImage& Frame, int Column) {
    std::vector<int> Rows;
    for (int Y = 0; Y < Frame.height(); ++Y) {
        if (IsWhite(Frame.pixelColor(Column, Y))) {
            Rows.push_back(Y);
        }
    }
    return Rows;
}

// A line through a pixel boundary lights the pixel on one side of it.
bool WhiteAround(const QImage& Frame, QPoint Point) {
    for (QPoint Step : {QPoint(0, 0), QPoint(-1, 0), QPoint(0, -1), QPoint(-1, -1)}) {
        if (IsWhite(Frame.pixelColor(Point + Step))) {
            return true;
        }
    }
    return false;
}

// The share of pixels within Radius of Centre that are not background.
double CoveredShare(const QImage& Frame, QPoint Centre, int Radius) {
    int Inside = 0;
    int Covered = 0;
    for (int Y = Centre.y() - Radius; Y <= Centre.y() + Radius; ++Y) {
        for (int X = Centre.x() - Radius; X <= Centre.x() + Radius; ++X) {
            const int DX = X - Centre.x();
            const int DY = Y - Centre.y();
            if (DX * DX + DY * DY > Radius * Radius) {
                continue;
            }
            ++Inside;
            Covered += IsBlack(Frame.pixelColor(X, Y)) ? 0 : 1;
        }
    }
    return static_cast<double>(Covered) / Inside;
}

// A ball that stays where it is put.
void AddStillBall(double X, double Y, double Radius, double Red, double Green, double Blue,
                  std::int32_t Polygons = 32) {
    BallEngine::AddBall(Polygons, Radius, 1, Red, Green, Blue, X, Y, 0, 0);
}

// A ball that moves toward +x by exactly 2^-20 units per step, far from every wall for
// millions of steps: its position counts the steps it has made.
constexpr double StepLength = 1.0 / (1 << 20);
void AddCountingBall() {
    BallEngine::AddBall(8, 0.1, 1, 1, 1, 1, 0, 0, -StepLength, 0);
}
long StepsMade() {
    return std::lround(BallEngine::BallHead->X / StepLength);
}

}  // namespace

TEST_F(Visualizer, ANewWindowIsCaptionedPlacedAndSetUpForItsFirstFrame) {
    BallEngine::AddBall(8, 0.5, 1, 1, 1, 1, 0, 0, 0, 0);
    BallEngine::ClearBalls();
    RotX = 1;
    RotY = 2;
    RotZ = 3;
    TForm1 Fresh;  // never shown: it makes no context of its own
    EXPECT_EQ(Fresh.windowTitle(), QStringLiteral("Визуализатор"));
    EXPECT_EQ(Fresh.pos(), QPoint(198, 141));
    EXPECT_EQ(Fresh.size(), QSize(600, 600));
    EXPECT_EQ(BallEngine::BallHead, nullptr);
    EXPECT_EQ(RotX, 0);
    EXPECT_EQ(RotY, 0);
    EXPECT_EQ(RotZ, 0);
    EXPECT_EQ(Fresh.Timer1->Interval(), 25u);
    EXPECT_TRUE(Fresh.Timer1->Enabled());
    EXPECT_EQ(Fresh.Timer2->Interval(), 60000u);
    EXPECT_FALSE(Fresh.Timer2->Enabled());
    EXPECT_EQ(Fresh.updateBehavior(), QOpenGLWidget::PartialUpdate);

    // The context of the shown window: double-buffered RGBA 8-8-8-8, 24 bits of depth, no
    // stencil, and the fixed-function pipeline (never a core profile).
    const QSurfaceFormat Format = Form1->context()->format();
    EXPECT_EQ(Format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(Format.redBufferSize(), 8);
    EXPECT_EQ(Format.greenBufferSize(), 8);
    EXPECT_EQ(Format.blueBufferSize(), 8);
    EXPECT_EQ(Format.alphaBufferSize(), 8);
    EXPECT_GE(Form1->format().depthBufferSize(), 24);
    EXPECT_EQ(Form1->format().stencilBufferSize(), 0);
    EXPECT_NE(Format.profile(), QSurfaceFormat::CoreProfile);
}

TEST_F(Visualizer, ClosingTheWindowEndsTheProgram) {
    QTimer Failsafe;
    Failsafe.setSingleShot(true);
    QObject::connect(&Failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    Failsafe.start(30000);
    QTimer::singleShot(0, [] { Form1->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(Visualizer, WithoutBallsTheFrameShowsTheBoxOutlineAndTheCrossOnBlack) {
    const QImage Frame = NextFrame("empty");
    ASSERT_EQ(Frame.size(), QSize(600, 600));
    const QPoint Low = OnScreen(-5, 5);   // top-left corner
    const QPoint High = OnScreen(5, -5);  // bottom-right corner
    EXPECT_NEAR(Low.x(), 21, 1);
    EXPECT_NEAR(High.x(), 578, 1);
    // A row and a column away from the cross meet the outline at its two sides alone.
    for (int Line : {150, 450}) {
        SCOPED_TRACE(Line);
        const std::vector<int> Columns = WhiteColumns(Frame, Line);
        ASSERT_FALSE(Columns.empty());
        EXPECT_NEAR(Columns.front(), Low.x(), 2);
        EXPECT_NEAR(Columns.back(), High.x(), 2);
        EXPECT_LE(Columns.size(), 6u);
        const std::vector<int> Rows = WhiteRows(Frame, Line);
        ASSERT_FALSE(Rows.empty());
        EXPECT_NEAR(Rows.front(), Low.y(), 2);
        EXPECT_NEAR(Rows.back(), High.y(), 2);
        EXPECT_LE(Rows.size(), 6u);
    }
    // The cross: half a unit each way from the centre.
    const int Arm = OnScreen(0.5, 0).x() - 300;
    EXPECT_NEAR(Arm, 28, 1);
    for (QPoint Point : {QPoint(300, 300), QPoint(300 - Arm + 3, 300), QPoint(300 + Arm - 3, 300),
                         QPoint(300, 300 - Arm + 3), QPoint(300, 300 + Arm - 3)}) {
        EXPECT_TRUE(WhiteAround(Frame, Point)) << Point.x() << "," << Point.y();
    }
    for (QPoint Point : {QPoint(300 - Arm - 4, 300), QPoint(300, 300 + Arm + 4), QPoint(200, 200),
                         QPoint(40, 40), QPoint(560, 20)}) {
        EXPECT_TRUE(IsBlack(Frame.pixelColor(Point))) << Point.x() << "," << Point.y();
    }
}

// The lines are lit like everything else: turned away from the light they are grey.
TEST_F(Visualizer, TurnedByNinetyDegreesAboutYTheBoxIsSeenEdgeOn) {
    RotY = 90;
    const QImage Frame = NextFrame("edge-on");
    int Lit = 0;
    for (int Y = 0; Y < Frame.height(); ++Y) {
        for (int X = 0; X < Frame.width(); ++X) {
            if (!IsBlack(Frame.pixelColor(X, Y))) {
                ++Lit;
                EXPECT_NEAR(X, 300, 2) << "drawn at " << X << "," << Y;
            }
        }
    }
    // The near edge runs out of the view at the top and the bottom.
    EXPECT_GE(Lit, 600);
}

TEST_F(Visualizer, ABallIsShadedWhenLitFlatAfterTheLightsOffZoneAndShadedAgainAfterTheOnZone) {
    AddStillBall(2.5, -1, 1.5, 1, 0, 0);
    const QPoint Centre = OnScreen(2.5, -1);
    const QPoint NearRim =
        Centre - QPoint(static_cast<int>(0.85 * (OnScreen(1.5, 0).x() - 300)), 0);

    const QImage Lit = NextFrame("ball-lit");
    const QColor Middle = Lit.pixelColor(Centre);
    const QColor Rim = Lit.pixelColor(NearRim);
    EXPECT_GT(Middle.red(), 200);
    EXPECT_LT(Rim.red(), Middle.red() * 0.7);
    EXPECT_GT(Rim.red(), 20);
    for (QColor Colour : {Middle, Rim}) {
        EXPECT_LT(Colour.green(), 8);
        EXPECT_LT(Colour.blue(), 8);
    }

    ClickAt(QPoint(50, 48));  // the lights-off zone
    const QImage Flat = NextFrame("ball-flat");
    EXPECT_EQ(Flat.pixelColor(Centre), QColor(255, 0, 0));
    EXPECT_EQ(Flat.pixelColor(NearRim), QColor(255, 0, 0));

    ClickAt(QPoint(50, 10));  // the lights-on zone
    const QImage Relit = NextFrame("ball-relit");
    EXPECT_EQ(Relit.pixelColor(Centre), Middle);
    EXPECT_EQ(Relit.pixelColor(NearRim), Rim);

    ClickAt(QPoint(60, 12));  // twice on: no brighter than once
    const QImage Twice = NextFrame("ball-relit-twice");
    EXPECT_EQ(Twice.pixelColor(Centre), Middle);
    EXPECT_EQ(Twice.pixelColor(NearRim), Rim);
}

TEST_F(Visualizer, AWireBallShowsMostlyBackgroundInsideItsOutlineASolidOneNone) {
    struct Case {
        bool Wire;
        double Least;
        double Most;
    };
    for (const Case& Mode : {Case{true, 0.02, 0.5}, Case{false, 0.97, 1.0}}) {
        SCOPED_TRACE(Mode.Wire ? "wire" : "solid");
        BallEngine::ClearBalls();
        BallEngine::WireMode = Mode.Wire;
        AddStillBall(0, 0, 2, 0, 1, 0, 12);
        const QImage Frame = NextFrame(Mode.Wire ? "ball-wire" : "ball-solid");
        const int Inner = static_cast<int>(0.9 * (OnScreen(2, 0).x() - 300));
        const double Share = CoveredShare(Frame, QPoint(300, 300), Inner);
        EXPECT_GE(Share, Mode.Least);
        EXPECT_LE(Share, Mode.Most);
    }
}

TEST_F(Visualizer, AnyPolygonCountDrawsWithoutHarmAndIsKept) {
    struct Case {
        std::int32_t Polygons;
        bool Drawn;
    };
    for (const Case& Count :
         {Case{INT_MAX, true}, Case{0, false}, Case{-5, false}, Case{INT_MIN, false}}) {
        SCOPED_TRACE(Count.Polygons);
        BallEngine::ClearBalls();
        AddStillBall(-2.5, 0, 1, 0, 0, 1, Count.Polygons);
        const QColor Centre = NextFrame("polygons").pixelColor(OnScreen(-2.5, 0));
        if (Count.Drawn) {
            EXPECT_GT(Centre.blue(), 200);
            EXPECT_LT(Centre.red(), 8);
        } else {
            EXPECT_TRUE(IsBlack(Centre));
        }
        EXPECT_EQ(BallEngine::BallHead->Polygons, Count.Polygons);
    }
}

TEST_F(Visualizer, EachClickZoneTakesTheClicksOfItsOwnRectangle) {
    int Clicks[3] = {0, 0, 0};
    TClickZone* Zones[3] = {Form1->Image1, Form1->Image2, Form1->Image3};
    QMetaObject::Connection Counters[3];
    for (int I = 0; I < 3; ++I) {
        Counters[I] =
            QObject::connect(Zones[I], &TClickZone::OnClick, [&Clicks, I] { ++Clicks[I]; });
    }
    struct Case {
        QPoint Position;
        int Zone;  // 1 to 3, 0 for none
    };
    const Case Cases[] = {
        {{0, 1}, 1},    {{104, 31}, 1}, {{50, 32}, 2},  {{104, 32}, 2},
        {{0, 64}, 2},   {{50, 65}, 0},  {{105, 10}, 0}, {{504, 0}, 3},
        {{599, 64}, 3}, {{503, 30}, 0}, {{550, 65}, 0}, {{300, 300}, 0},
    };
    for (const Case& Click : Cases) {
        SCOPED_TRACE(testing::Message() << Click.Position.x() << "," << Click.Position.y());
        const int Before[3] = {Clicks[0], Clicks[1], Clicks[2]};
        ClickAt(Click.Position);
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(Clicks[I] - Before[I], Click.Zone == I + 1 ? 1 : 0) << "zone " << I + 1;
        }
    }
    for (const QMetaObject::Connection& Counter : Counters) {
        QObject::disconnect(Counter);
    }
}

TEST_F(Visualizer, TheClickZonesAreNeverSeen) {
    const QImage Frame = NextFrame("zones");
    for (QPoint Point : {QPoint(10, 10), QPoint(100, 60), QPoint(520, 10), QPoint(590, 60)}) {
        EXPECT_TRUE(IsBlack(Frame.pixelColor(Point))) << Point.x() << "," << Point.y();
    }
    // And on screen, where the window system composes the zones over the frame.
    const QImage Screen = Form1->screen()->grabWindow(Form1->winId()).toImage();
    Screen.save(QStringLiteral("shots/window.png"));
    for (QPoint Point : {QPoint(10, 10), QPoint(100, 60), QPoint(520, 10), QPoint(590, 60)}) {
        EXPECT_TRUE(IsBlack(Screen.pixelColor(Point))) << Point.x() << "," << Point.y();
    }
}

TEST_F(Visualizer, TheWorldStepsOncePerTickWhileTheWindowCannotBeSeen) {
    struct Case {
        const char* Name;
        std::function<void()> Hide;
        std::function<bool()> Hidden;
    };
    const Case Cases[] = {
        {"hidden", [] { Form1->hide(); }, [] { return !Form1->isVisible(); }},
        {"minimised", [] { Form1->showMinimized(); }, [] { return Form1->isMinimized(); }},
        {"zero height", [] { Form1->resize(600, 0); }, [] { return Form1->height() == 0; }},
    };
    for (const Case& State : Cases) {
        SCOPED_TRACE(State.Name);
        BallEngine::ClearBalls();
        AddCountingBall();
        State.Hide();
        ASSERT_TRUE(WaitFor(State.Hidden));
        const int FirstTick = Ticks();
        const long FirstStep = StepsMade();
        ASSERT_TRUE(WaitFor([&] { return Ticks() >= FirstTick + 8; }));
        EXPECT_EQ(StepsMade() - FirstStep, Ticks() - FirstTick);
        Form1->showNormal();
        Form1->resize(600, 600);
    }
}

namespace {
// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        Paints += Event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};
}  // namespace

TEST_F(Visualizer, ExposingResizingAndRepaintingNeverStepTheWorld) {
    AddCountingBall();
    Form1->Timer1->SetInterval(0);  // no frames: nothing else may move the ball
    TPaintCounter Counter;
    Form1->installEventFilter(&Counter);
    const long Before = StepsMade();
    Form1->resize(400, 300);
    ASSERT_TRUE(WaitFor([&] { return Form1->size() == QSize(400, 300) && Counter.Paints > 0; }));
    Form1->repaint();
    Form1->hide();
    Form1->show();
    const int PaintsBeforeExpose = Counter.Paints;
    ASSERT_TRUE(WaitFor(
        [&] { return Form1->windowHandle()->isExposed() && Counter.Paints > PaintsBeforeExpose; }));
    Form1->grabFramebuffer();
    Form1->removeEventFilter(&Counter);
    EXPECT_EQ(StepsMade(), Before);

    Form1->Timer1->SetInterval(25);
    EXPECT_TRUE(WaitFor([&] { return StepsMade() > Before; }));
}

TEST_F(Visualizer, AMeasurementShowsTheContactsOfItsOwnMinuteWhileTheBallsKeepMoving) {
    BallEngine::CollisionCount = 1234;     // contacts from before the measurement
    AddStillBall(2.5, 2.5, 1, 1, 0.5, 0);  // to be seen behind the box
    AddCountingBall();
    Form1->Timer2->SetInterval(400);
    long StepsWhenShown = -1;
    bool MovedWhileShown = false;
    // A box kept open past another interval gets a second one on top (a test of its
    // own); this test answers any such box at once.
    TBoxWatcher Watcher([&](int Index, const QString&) {
        if (Index > 0) {
            return true;
        }
        if (StepsWhenShown < 0) {
            StepsWhenShown = StepsMade();
        }
        MovedWhileShown = StepsMade() >= StepsWhenShown + 3;
        if (MovedWhileShown) {
            Form1->screen()->grabWindow(0).save(QStringLiteral("shots/measurement.png"));
        }
        return MovedWhileShown;
    });
    ClickAt(QPoint(550, 30));
    EXPECT_TRUE(Form1->Timer2->Enabled());
    EXPECT_EQ(BallEngine::CollisionCount, 0);
    ASSERT_TRUE(WaitFor([&] { return !Watcher.Seen().empty() && Watcher.Seen()[0].Dismissed; }));
    EXPECT_TRUE(WaitFor([] { return !Form1->Timer2->Enabled(); }));
    EXPECT_EQ(Watcher.Seen()[0].Text, QStringLiteral("0"));
    EXPECT_TRUE(MovedWhileShown);
    EXPECT_EQ(BallEngine::CollisionCount, 0);
}

TEST_F(Visualizer, ContactsCountedWhileTheResultIsShownAreDroppedWhenItIsDismissed) {
    // Two balls that touch at every frame: contacts keep being counted behind the box.
    BallEngine::OffsetX = 0;
    BallEngine::OffsetY = 0;
    BallEngine::AddBall(8, 1, 1, 1, 1, 1, -0.5, 0, 0, 0);
    BallEngine::AddBall(8, 1, 1, 1, 1, 1, 0.5, 0, 0, 0);
    Form1->Timer2->SetInterval(400);
    std::int32_t CountWhenShown = -1;
    bool Finishing = false;
    TBoxWatcher Watcher([&](int, const QString& Text) {
        if (CountWhenShown < 0) {
            CountWhenShown = Text.toInt();
        }
        if (!Finishing && BallEngine::CollisionCount > CountWhenShown + 10) {
            Finishing = true;
            Form1->Timer1->SetInterval(0);  // no more contacts once the boxes are gone
        }
        return Finishing;
    });
    ClickAt(QPoint(550, 30));
    ASSERT_TRUE(WaitFor([&] { return !Form1->Timer2->Enabled(); }));
    EXPECT_GT(CountWhenShown, 0);
    EXPECT_EQ(BallEngine::CollisionCount, 0);
    BallEngine::OffsetX = 0.05;
    BallEngine::OffsetY = 0.05;
}

TEST_F(Visualizer, AResultLeftOpenForAnotherIntervalGetsASecondBoxOnTop) {
    Form1->Timer2->SetInterval(300);
    bool TimerRanBehindFirstBox = false;
    bool TimerStoppedBySecondBox = false;
    TBoxWatcher Watcher([&](int Index, const QString&) {
        if (Index >= 1) {
            return true;  // the second box goes first
        }
        // The first box stays until the second has come and gone.
        if (Watcher.Seen().size() < 2) {
            TimerRanBehindFirstBox = Form1->Timer2->Enabled();
            return false;
        }
        TimerStoppedBySecondBox = !Form1->Timer2->Enabled();
        return true;
    });
    ClickAt(QPoint(550, 30));
    // (A machine slow enough to hold the second box past a third interval gets a third.)
    ASSERT_TRUE(WaitFor([&] {
        return Watcher.Seen().size() >= 2 &&
               std::all_of(Watcher.Seen().begin(), Watcher.Seen().end(),
                           [](const TBoxWatcher::TSeen& Box) { return Box.Dismissed; });
    }));
    EXPECT_TRUE(TimerRanBehindFirstBox);
    EXPECT_TRUE(TimerStoppedBySecondBox);
    EXPECT_TRUE(WaitFor([] { return !Form1->Timer2->Enabled(); }));
    EXPECT_EQ(BallEngine::CollisionCount, 0);
}

TEST_F(Visualizer, AClickOnTheMeasurementZoneWhileAMeasurementRunsChangesNothing) {
    Form1->Timer2->SetInterval(100000);
    auto* Minute = Form1->Timer2->findChild<QTimer*>();
    ASSERT_NE(Minute, nullptr);
    ClickAt(QPoint(550, 30));
    ASSERT_TRUE(Minute->isActive());
    const int Left = Minute->remainingTime();
    BallEngine::CollisionCount = 5;
    const int Tick = Ticks();
    ASSERT_TRUE(WaitFor([&] { return Ticks() >= Tick + 3; }));
    ClickAt(QPoint(550, 30));
    EXPECT_TRUE(Form1->Timer2->Enabled());
    EXPECT_EQ(BallEngine::CollisionCount, 5);
    EXPECT_LT(Minute->remainingTime(), Left);  // not started anew
}
