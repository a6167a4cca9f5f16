// Studying the motion in the visualizer: pause and single steps, the read-out, the
// arrows and trails, the ball drag, and a window that is hidden or resized past what
// GL can draw. Keys and the mouse reach the window as a user's would.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "GlBinding.h"
#include "GlRecorder.h"
#include "HeadsUp.h"
#include "Shell.h"
#include "StudyTools.h"
#include "VisualizerFixture.h"
#include "WorldUndo.h"
#include "XClient.h"

using namespace VisualizerTest;
using BallEngine::TBall;

namespace {

// Every field of every ball, newest first, as bits, and the contact count.
struct TWorld {
    std::vector<std::array<std::uint64_t, 11>> Balls;
    std::int32_t CollisionCount = 0;
    bool operator==(const TWorld&) const = default;
};

TWorld Snapshot() {
    TWorld World;
    for (const TBall* B = BallEngine::BallHead; B != nullptr; B = B->Next) {
        World.Balls.push_back(
            {std::bit_cast<std::uint64_t>(B->TimeStep), std::bit_cast<std::uint64_t>(B->Radius),
             std::bit_cast<std::uint64_t>(B->Weight),
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(B->Polygons)),
             std::bit_cast<std::uint64_t>(B->ColorR), std::bit_cast<std::uint64_t>(B->ColorG),
             std::bit_cast<std::uint64_t>(B->ColorB), std::bit_cast<std::uint64_t>(B->X),
             std::bit_cast<std::uint64_t>(B->Y), std::bit_cast<std::uint64_t>(B->SpeedX),
             std::bit_cast<std::uint64_t>(B->SpeedY)});
    }
    World.CollisionCount = BallEngine::CollisionCount;
    return World;
}

// Puts a snapshot back: the same balls in the same order, every field as it was.
void Restore(const TWorld& World) {
    BallEngine::ClearBalls();
    for (auto Ball = World.Balls.rbegin(); Ball != World.Balls.rend(); ++Ball) {
        const auto Real = [&](int Field) { return std::bit_cast<double>((*Ball)[Field]); };
        BallEngine::AddBall(static_cast<std::int32_t>((*Ball)[3]), Real(1), Real(2), Real(4),
                            Real(5), Real(6), Real(7), Real(8), Real(9), Real(10));
        BallEngine::BallHead->TimeStep = Real(0);
    }
    BallEngine::CollisionCount = World.CollisionCount;
}

// The world after one frame pass from World, run by the engine alone.
TWorld OnePassFrom(const TWorld& World) {
    const TWorld Now = Snapshot();
    Restore(World);
    {
        GlBinding::TStubScope NoDrawing;
        BallEngine::AdvanceAndDrawBalls();
    }
    const TWorld After = Snapshot();
    Restore(Now);
    return After;
}

// Thirty balls of two sizes and three weights in a crowd that keeps colliding.
void AddCrowd() {
    for (int I = 0; I < 30; ++I) {
        const double X = -4 + (I % 6) * 1.55;
        const double Y = -3.5 + (I / 6) * 1.6;
        BallEngine::AddBall(12, I % 2 == 0 ? 0.45 : 0.3, 1 + I % 3, 0.3 + (I % 5) * 0.15,
                            0.9 - (I % 4) * 0.2, 0.4 + (I % 3) * 0.25, X, Y,
                            0.05 * std::sin(I * 1.7), 0.05 * std::cos(I * 2.3));
    }
}

void Press(Qt::Key Key) {
    QTest::keyClick(Form1, Key);
}

Study::TStudyTools& Tools() {
    return *Form1->StudyTools;
}

bool SamePixels(const QImage& A, const QImage& B) {
    return A.convertToFormat(QImage::Format_RGB32) == B.convertToFormat(QImage::Format_RGB32);
}

// Counts WorldAdvanced while it lives.
class TAdvances {
public:
    TAdvances() {
        Connection = QObject::connect(Form1, &TForm1::WorldAdvanced, [this] { ++Count; });
    }
    ~TAdvances() { QObject::disconnect(Connection); }
    int Count = 0;

private:
    QMetaObject::Connection Connection;
};

// Where the frame shows a point of the plane of the box, in pixels from the top left
// of a W x H client area: the perspective and rotations worked out here, apart from GL.
QPointF Projected(double X, double Y, double W = 600, double H = 600) {
    using TVector = std::array<double, 3>;
    auto Turn = [](TVector P, double Degrees, int Axis) {
        const double A = Degrees * M_PI / 180, C = std::cos(A), S = std::sin(A);
        const int U = (Axis + 1) % 3, V = (Axis + 2) % 3;
        TVector R = P;
        R[U] = C * P[U] - S * P[V];
        R[V] = S * P[U] + C * P[V];
        return R;
    };
    TVector P = Turn({X, Y, 0}, RotZ, 2);
    P = Turn(P, RotY, 1);
    P = Turn(P, RotX, 0);
    P[2] -= 13;
    const double Focal = 1 / std::tan(22.5 * M_PI / 180);
    const double NdcX = Focal / (W / H) * P[0] / -P[2];
    const double NdcY = Focal * P[1] / -P[2];
    return {(NdcX + 1) / 2 * W, (1 - NdcY) / 2 * H};
}

QPoint Pixel(QPointF Point) {
    return {static_cast<int>(std::floor(Point.x())), static_cast<int>(std::floor(Point.y()))};
}

// The centre of the pixels of one colour.
QPointF CentreOf(const QImage& Frame, QColor Colour) {
    double SumX = 0, SumY = 0;
    int Count = 0;
    for (int Y = 0; Y < Frame.height(); ++Y) {
        for (int X = 0; X < Frame.width(); ++X) {
            const QColor P = Frame.pixelColor(X, Y);
            if (std::abs(P.red() - Colour.red()) < 8 && std::abs(P.green() - Colour.green()) < 8 &&
                std::abs(P.blue() - Colour.blue()) < 8) {
                SumX += X + 0.5;
                SumY += Y + 0.5;
                ++Count;
            }
        }
    }
    return Count == 0 ? QPointF(-1, -1) : QPointF(SumX / Count, SumY / Count);
}

// The tools back at their start settings: running, every overlay off, nothing held.
class Studying : public Visualizer {
protected:
    void SetUp() override {
        Visualizer::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        Visualizer::TearDown();
    }
    static void Reset() {
        Form1->SetPaused(false);
        if (Tools().HeadsUpShown()) {
            Press(Qt::Key_H);
        }
        if (Tools().ArrowsShown()) {
            Press(Qt::Key_V);
        }
        if (Tools().TrailsShown()) {
            Press(Qt::Key_T);
        }
    }
};

// ---- pause and single steps ----

TEST_F(Studying, AClickInTheWindowGivesItTheKeys) {
    Form1->activateWindow();
    ASSERT_TRUE(WaitFor([] { return Form1->isActiveWindow(); }));
    Form1->clearFocus();
    ASSERT_FALSE(Form1->hasFocus());
    ClickAt(QPoint(300, 300));
    EXPECT_TRUE(WaitFor([] { return Form1->hasFocus(); }));
}

TEST_F(Studying, SpaceFreezesTheWorldWhileTheTicksStillDraw) {
    AddCrowd();
    BallEngine::Gravity = 9.81;
    Press(Qt::Key_Space);
    ASSERT_TRUE(Tools().Paused());
    const TWorld Paused = Snapshot();
    TAdvances Advances;
    const QImage First = NextFrame("paused-first");
    const QImage Second = NextFrame("paused-second");
    EXPECT_TRUE(SamePixels(First, Second));
    EXPECT_EQ(Snapshot(), Paused);
    EXPECT_EQ(Advances.Count, 0);

    // What the user changes shows at once, and still nothing moves.
    struct Change {
        const char* Name;
        std::function<void()> Make;
    };
    const Change Changes[] = {
        {"a slider", [] { RotY = 30; }},
        {"wire", [] { BallEngine::WireMode = true; }},
        {"lighting off", [] { Form1->Image2Click(); }},
        {"a new ball", [] { BallEngine::AddBall(20, 1, 1, 1, 0, 1, 2.5, 2.5, 0.1, 0.1); }},
    };
    QImage Before = Second;
    for (const Change& Each : Changes) {
        SCOPED_TRACE(Each.Name);
        Each.Make();
        const TWorld Changed = Snapshot();
        const QImage After = NextFrame("paused-change");
        EXPECT_FALSE(SamePixels(Before, After));
        EXPECT_EQ(Snapshot(), Changed);
        Before = After;
    }
    EXPECT_EQ(Advances.Count, 0);
}

TEST_F(Studying, ResumingGoesOnFromTheStateWherePaused) {
    AddCrowd();
    BallEngine::Gravity = 9.81;
    Press(Qt::Key_Space);
    NextFrame("before-resume");
    const TWorld Paused = Snapshot();
    TWorld AfterFirstPass;
    bool Seen = false;
    auto Connection = QObject::connect(Form1, &TForm1::WorldAdvanced, [&] {
        if (!Seen) {
            AfterFirstPass = Snapshot();
            Seen = true;
        }
    });
    Press(Qt::Key_Space);
    EXPECT_FALSE(Tools().Paused());
    EXPECT_TRUE(WaitFor([&] { return Seen; }));
    QObject::disconnect(Connection);
    EXPECT_EQ(AfterFirstPass, OnePassFrom(Paused));
}

TEST_F(Studying, RightOrNAdvancesExactlyOneFramePassAndStaysPaused) {
    AddCrowd();
    BallEngine::Gravity = 9.81;
    Press(Qt::Key_Space);
    for (Qt::Key Key : {Qt::Key_Right, Qt::Key_N}) {
        SCOPED_TRACE(Key);
        NextFrame("before-step");
        const TWorld Before = Snapshot();
        TAdvances Advances;
        Press(Key);
        EXPECT_EQ(Snapshot(), OnePassFrom(Before));
        EXPECT_EQ(Advances.Count, 1);
        EXPECT_TRUE(Tools().Paused());
        const TWorld Stepped = Snapshot();
        NextFrame("after-step");
        EXPECT_EQ(Snapshot(), Stepped);
        EXPECT_EQ(Advances.Count, 1);
    }
}

TEST_F(Studying, AStepKeyWhileRunningAddsNoPass) {
    Form1->Timer1->SetInterval(0);
    AddCrowd();
    const TWorld Before = Snapshot();
    TAdvances Advances;
    Press(Qt::Key_Right);
    Press(Qt::Key_N);
    EXPECT_EQ(Snapshot(), Before);
    EXPECT_EQ(Advances.Count, 0);
}

// ---- the tools leave the simulation alone ----

TEST_F(Studying, FiveHundredFramesWithEveryToolOnGiveTheSameWorldAsWithNone) {
    Form1->Timer1->SetInterval(0);
    BallEngine::Gravity = 9.81;
    AddCrowd();
    const TWorld Start = Snapshot();
    for (int Frame = 0; Frame < 500; ++Frame) {
        Form1->Render();
    }
    const TWorld Plain = Snapshot();
    ASSERT_GT(Plain.CollisionCount, 100);

    Restore(Start);
    Press(Qt::Key_H);
    Press(Qt::Key_V);
    Press(Qt::Key_T);
    // On a busy machine the last frame may have run long: the keys are then held and
    // delivered from the event loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return Tools().HeadsUpShown() && Tools().ArrowsShown() && Tools().TrailsShown(); }));
    for (int Frame = 0; Frame < 500; ++Frame) {
        Form1->Render();
    }
    EXPECT_EQ(Snapshot(), Plain);
}

TEST_F(Studying, TheReadOutLeavesTheGlPixelsAsTheyAre) {
    AddCrowd();
    Form1->SetPaused(true);
    const QImage Without = NextFrame("without-read-out");
    Press(Qt::Key_H);
    const QImage With = NextFrame("with-read-out");
    EXPECT_TRUE(SamePixels(Without, With));
}

TEST_F(Studying, TheReadOutShowsTheCountsAndTotalsOfTheWorld) {
    const QLocale Locale = QLocale::system();
    // Two touching balls: the step counts their contact once before each ball's step.
    BallEngine::AddBall(20, 0.5, 2, 1, 0, 0, 0, 0, 0.1, 0);
    BallEngine::AddBall(20, 0.5, 1, 0, 1, 0, 0.8, 0, 0, -0.2);
    Form1->SetPaused(true);
    Press(Qt::Key_H);
    const std::int32_t Before = BallEngine::CollisionCount;
    Press(Qt::Key_Right);
    const std::uint32_t Contacts = BallEngine::CollisionCount - Before;
    ASSERT_GT(Contacts, 0u);
    NextFrame("read-out");
    QStringList Items;
    for (const QStringList& Group : Tools().HeadsUp().Items()) {
        Items += Group;
    }
    const QString Shown = Items.join(QLatin1Char('\n'));
    double Kinetic = 0, MomentumX = 0, MomentumY = 0;
    for (const TBall* B = BallEngine::BallHead; B != nullptr; B = B->Next) {
        Kinetic += B->Weight * (B->SpeedX * B->SpeedX + B->SpeedY * B->SpeedY) / 2;
        MomentumX += B->Weight * B->SpeedX;
        MomentumY += B->Weight * B->SpeedY;
    }
    for (const QString& Expected :
         {QStringLiteral("balls 2"), QStringLiteral("PAUSED"),
          QStringLiteral("contacts %1").arg(Contacts),
          QStringLiteral("kinetic energy %1").arg(Locale.toString(Kinetic, 'g', 4)),
          QStringLiteral("momentum x %1  y %2")
              .arg(Locale.toString(MomentumX, 'g', 4), Locale.toString(MomentumY, 'g', 4))}) {
        EXPECT_TRUE(Shown.contains(Expected))
            << Shown.toStdString() << "\nlacks " << Expected.toStdString();
    }

    // On screen: a light text on a dark strip over the black background.
    XClient::TDisplay Display;
    const XClient::TImage Screen = Display.Grab(Form1->winId());
    int Light = 0, Strip = 0;
    for (int Y = 8; Y < 20; ++Y) {  // above the box's outline
        for (int X = 120; X < 480; ++X) {
            const std::uint32_t P = Screen.Pixel(X, Y);
            const int Blue = P & 0xFF;
            Light += Blue > 150;
            Strip += Blue > 10 && Blue < 40;
        }
    }
    EXPECT_GT(Light, 50);
    EXPECT_GT(Strip, 2000);

    // A narrow window: the read-out takes more rows rather than running off its edge.
    const int WideHeight = Tools().HeadsUp().height();
    Form1->resize(300, 600);
    ASSERT_TRUE(WaitFor([] { return Form1->width() == 300; }));
    NextFrame("read-out-narrow");
    EXPECT_EQ(Tools().HeadsUp().width(), 300 - 12);
    EXPECT_GT(Tools().HeadsUp().height(), WideHeight);
    Press(Qt::Key_H);
    EXPECT_FALSE(Tools().HeadsUpShown());
}

// ---- arrows and trails ----

TEST_F(Studying, AnArrowPointsWhereTheBallMovesWithTheLightingPutBack) {
    Form1->Timer1->SetInterval(0);
    const struct {
        double SpeedX, SpeedY;
    } Speeds[] = {{0.1, 0}, {-0.1, 0}, {0, 0.08}, {0.05, -0.07}};
    Press(Qt::Key_V);
    for (const auto& Speed : Speeds) {
        SCOPED_TRACE(Speed.SpeedX);
        BallEngine::ClearBalls();
        BallEngine::AddBall(20, 0.3, 1, 1, 1, 1, 1, 1, Speed.SpeedX, Speed.SpeedY);
        const TBall& Ball = *BallEngine::BallHead;
        std::vector<std::string> Calls;
        {
            GlRecorder::TScope Recording;
            Form1->Render();
            Calls = GlRecorder::Log;
        }
        const auto Outline = std::find(Calls.begin(), Calls.end(), "glBegin(0x3)");
        const std::vector<std::string> After(Outline + 7, Calls.end());
        const auto Lines = std::find(After.begin(), After.end(), "glBegin(0x1)");
        ASSERT_GE(After.end() - Lines, 3);
        EXPECT_NE(std::find(After.begin(), Lines, "glDisable(0xb50)"), Lines);
        EXPECT_EQ(After.back(), "glPopAttrib()");
        float X0, Y0, X1, Y1;
        ASSERT_EQ(std::sscanf(Lines[1].c_str(), "glVertex3f(%f, %f", &X0, &Y0), 2);
        ASSERT_EQ(std::sscanf(Lines[2].c_str(), "glVertex3f(%f, %f", &X1, &Y1), 2);
        EXPECT_FLOAT_EQ(X0, Ball.X);
        EXPECT_FLOAT_EQ(Y0, Ball.Y);
        // The next step goes the arrow's way.
        const double OldX = Ball.X, OldY = Ball.Y;
        {
            GlBinding::TStubScope NoDrawing;
            Form1->Render();
        }
        const double Along = (X1 - X0) * (Ball.X - OldX) + (Y1 - Y0) * (Ball.Y - OldY);
        EXPECT_GT(Along, 0);
    }
}

TEST_F(Studying, ATrailHoldsTheLastSixtyPositionsFadingAndGoesWithItsBall) {
    Form1->Timer1->SetInterval(0);
    Press(Qt::Key_T);
    BallEngine::AddBall(20, 0.2, 1, 0, 1, 0.5, 4, 0, 0.05, 0);
    for (int Frame = 0; Frame < 80; ++Frame) {
        Form1->Render();
    }
    const TBall& Ball = *BallEngine::BallHead;
    std::vector<std::string> Vertices, Colours;
    {
        GlRecorder::TScope Recording;
        Form1->SetPaused(true);
        Form1->Timer1Timer();  // draws the trail without a step
        const auto Strip = std::find(GlRecorder::Log.rbegin(), GlRecorder::Log.rend(),
                                     "glBegin(0x3)");  // the last strip is the trail
        for (auto Line = Strip.base(); Line != GlRecorder::Log.end(); ++Line) {
            if (Line->starts_with("glVertex3f")) {
                Vertices.push_back(*Line);
            } else if (Line->starts_with("glColor3f")) {
                Colours.push_back(*Line);
            }
        }
    }
    ASSERT_EQ(Vertices.size(), 60u);
    float X, Y;
    ASSERT_EQ(std::sscanf(Vertices.back().c_str(), "glVertex3f(%f, %f", &X, &Y), 2);
    EXPECT_FLOAT_EQ(X, Ball.X);
    EXPECT_FLOAT_EQ(Y, Ball.Y);
    ASSERT_EQ(std::sscanf(Vertices.front().c_str(), "glVertex3f(%f, %f", &X, &Y), 2);
    EXPECT_NEAR(X, Ball.X + 59 * 0.05, 1e-4);
    const std::vector<std::string> Fading(Colours.end() - 61, Colours.end() - 1);
    EXPECT_EQ(Fading.back(), "glColor3f(0, 1, 0.5)");
    EXPECT_NE(Fading.front(), Fading.back());

    BallEngine::ClearBalls();
    GlRecorder::TScope Recording;
    Form1->Timer1Timer();
    EXPECT_TRUE(GlRecorder::CallsOf("glPushAttrib").empty());
}

TEST_F(Studying, OverlaysDrawOverTheFrameAndTheBallsStayLit) {
    BallEngine::AddBall(30, 1, 1, 1, 1, 1, 0, 0, 0.5, 0);  // moves left
    Form1->SetPaused(true);
    const QImage Plain = NextFrame("overlays-off");
    Press(Qt::Key_V);
    NextFrame("overlays-on");
    const QImage Arrowed = NextFrame("overlays-on-again");
    // The arrow runs left of the ball, over the black background.
    const QPoint OnArrow = OnScreen(-1.5, 0);
    const QPoint Above = OnArrow - QPoint(0, 1);  // the line runs on a pixel boundary
    EXPECT_TRUE(IsBlack(Plain.pixelColor(OnArrow)) && IsBlack(Plain.pixelColor(Above)));
    EXPECT_FALSE(IsBlack(Arrowed.pixelColor(OnArrow)) && IsBlack(Arrowed.pixelColor(Above)));
    // The lit sphere keeps its shading on the side away from the arrow.
    for (QPoint Point : {OnScreen(0.5, 0.5), OnScreen(0.3, -0.6), OnScreen(0.7, 0)}) {
        EXPECT_EQ(Plain.pixelColor(Point), Arrowed.pixelColor(Point));
    }
}

// ---- the drag ----

// A paused world with the view turned, so that the plane of the box is seen at a slant.
class Dragging : public Studying {
protected:
    void SetUp() override {
        Studying::SetUp();
        Form1->SetPaused(true);
    }
    static void PressAt(QPointF Point, int Delay = 1) {
        QTest::mousePress(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, Pixel(Point),
                          Delay);
    }
    static void MoveTo(QPointF Point, int Delay = 1) {
        QTest::mouseMove(Form1->windowHandle(), Pixel(Point), Delay);
    }
    static void ReleaseAt(QPointF Point, int Delay = 1) {
        QTest::mouseRelease(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, Pixel(Point),
                            Delay);
    }
};

TEST_F(Dragging, TheBallFollowsTheMouseInThePlaneOfTheBoxUnderATurnedView) {
    const struct { double RotX, RotY, RotZ; } Views[] = {{0, 0, 0}, {35, -25, 15}, {-50, 10, 170}};
    Form1->Image2Click();  // flat colours: the drawn disc is of one colour
    for (const auto& View : Views) {
        SCOPED_TRACE(View.RotX);
        BallEngine::ClearBalls();
        BallEngine::AddBall(30, 0.6, 1, 1, 0, 1, -1, 1, 0.05, 0.05);  // magenta
        BallEngine::AddBall(30, 0.4, 1, 0, 1, 1, 3, -3, 0.02, 0);     // cyan, far off
        RotX = View.RotX;
        RotY = View.RotY;
        RotZ = View.RotZ;
        NextFrame("drag-start");
        const TWorld Before = Snapshot();
        PressAt(Projected(-1.1, 0.9));
        const QPointF Target = Projected(1.5, 2);
        MoveTo((Projected(-1, 1) + Target) / 2);
        ASSERT_EQ(Tools().HeldBall(), BallEngine::BallHead->Next);
        MoveTo(Target);
        const TBall& Held = *BallEngine::BallHead->Next;
        // Within a pixel of the mouse's pixel centre.
        const QPointF Shown = Projected(Held.X, Held.Y);
        const QPointF PixelCentre = QPointF(Pixel(Target)) + QPointF(0.5, 0.5);
        EXPECT_LT(std::hypot(Shown.x() - PixelCentre.x(), Shown.y() - PixelCentre.y()), 1.0);
        EXPECT_EQ(Held.SpeedX, 0);
        EXPECT_EQ(Held.SpeedY, 0);
        // Drawn there too.
        const QImage Frame = NextFrame("drag-moved");
        const QPointF Drawn = CentreOf(Frame, QColor(255, 0, 255));
        EXPECT_LT(std::hypot(Drawn.x() - PixelCentre.x(), Drawn.y() - PixelCentre.y()), 1.5);
        // The other ball is untouched.
        EXPECT_EQ(Snapshot().Balls[0], Before.Balls[0]);
        ReleaseAt(Target, 300);
        EXPECT_EQ(Tools().HeldBall(), nullptr);
    }
}

TEST_F(Dragging, TheBallNearestToThePointIsTakenAndTheClickZonesKeepTheirMeaning) {
    const struct {
        double X;
        bool Newer;
    } Cases[] = {{0.3, false}, {0.5, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.X);
        BallEngine::ClearBalls();
        BallEngine::AddBall(20, 1, 1, 1, 0, 0, 0, 0, 0, 0);    // older
        BallEngine::AddBall(20, 1, 1, 0, 1, 0, 0.8, 0, 0, 0);  // newer, overlapping it
        NextFrame("two-balls");
        PressAt(Projected(Case.X, 0));
        ReleaseAt(Projected(Case.X, 0), 300);
        EXPECT_EQ(Tools().SelectedBall(),
                  Case.Newer ? BallEngine::BallHead : BallEngine::BallHead->Next);
    }
    // Nothing under the mouse: nothing is held or selected.
    PressAt(Projected(3, 3));
    EXPECT_EQ(Tools().HeldBall(), nullptr);
    ReleaseAt(Projected(3, 3));
    EXPECT_EQ(Tools().SelectedBall(), nullptr);

    // A ball under the lighting-off zone: the click switches the lighting, no drag.
    BallEngine::AddBall(20, 1.5, 1, 1, 1, 1, -4, 4, 0, 0);
    const QImage Lit = NextFrame("zone-lit");
    const TWorld Before = Snapshot();
    ClickAt(QPoint(50, 45));
    EXPECT_EQ(Tools().HeldBall(), nullptr);
    EXPECT_EQ(Snapshot(), Before);
    const QImage Flat = NextFrame("zone-flat");
    EXPECT_FALSE(SamePixels(Lit, Flat));
}

// A press and release within the drag distance selects the ball and changes nothing in
// the world; past the distance the ball is held and moved. Esc and a click on empty
// space clear the selection.
TEST_F(Dragging, AClickSelectsABallAndADragPastTheDistanceMovesIt) {
    BallEngine::AddBall(20, 0.6, 1, 1, 0, 0, 0, 0, 0.03, -0.02);
    BallEngine::AddBall(20, 0.4, 1, 0, 1, 0, 3, 3, 0.01, 0);
    NextFrame("click");
    const TWorld Before = Snapshot();
    const QPointF At = Projected(0.1, 0.1);
    const QPointF Within = At + QPointF(QApplication::startDragDistance() - 2, 0);
    PressAt(At);
    MoveTo(Within);
    ReleaseAt(Within);
    EXPECT_EQ(Snapshot(), Before);
    EXPECT_EQ(Tools().HeldBall(), nullptr);
    EXPECT_EQ(Tools().SelectedBall(), BallEngine::BallHead->Next);
    const QImage Selected = NextFrame("selected");
    EXPECT_EQ(Snapshot(), Before) << "a paused tick changed the selected ball";
    // The ring round it, over the image: the GL pixels are those with nothing selected.
    const QWidget& Ring = Tools().SelectionRing();
    ASSERT_TRUE(Ring.isVisible());
    const QPointF Centre = Projected(0, 0);
    EXPECT_LT(std::hypot(Ring.geometry().center().x() - Centre.x(),
                         Ring.geometry().center().y() - Centre.y()),
              2.0);
    EXPECT_GT(Ring.width(), Projected(0.6, 0).x() - Projected(-0.6, 0).x());
    Form1->grab().save("shots/selected-ring.png");

    QTest::keyClick(Form1, Qt::Key_Escape);
    EXPECT_EQ(Tools().SelectedBall(), nullptr);
    EXPECT_FALSE(Ring.isVisible());
    EXPECT_TRUE(SamePixels(NextFrame("unselected"), Selected));
    PressAt(At);
    ReleaseAt(At);
    ASSERT_EQ(Tools().SelectedBall(), BallEngine::BallHead->Next);
    PressAt(Projected(-3, -3));
    ReleaseAt(Projected(-3, -3));
    EXPECT_EQ(Tools().SelectedBall(), nullptr);
    EXPECT_EQ(Snapshot(), Before);

    const QPointF Past = At + QPointF(QApplication::startDragDistance() + 1, 0);
    PressAt(At);
    MoveTo(Past);
    ASSERT_EQ(Tools().HeldBall(), BallEngine::BallHead->Next);
    EXPECT_GT(BallEngine::BallHead->Next->X, 0.1);
    EXPECT_EQ(BallEngine::BallHead->Next->SpeedX, 0);
    ReleaseAt(Past, 300);
    EXPECT_EQ(Tools().HeldBall(), nullptr);
}

// Enter on a selected ball opens its values; OK changes them between two frames as one
// undoable change. A text that is not a number shows the control window's error box,
// keeps the dialog open and changes nothing.
TEST_F(Dragging, EnterOnASelectedBallEditsItsValuesAsOneUndoableChange) {
    BallEngine::AddBall(20, 0.6, 1, 1, 0, 0, 0, 0, 0.03, -0.02);
    BallEngine::AddBall(20, 0.4, 1, 0, 1, 0, 3, 3, 0.01, 0);
    NextFrame("edit");
    PressAt(Projected(0, 0));
    ReleaseAt(Projected(0, 0));
    ASSERT_EQ(Tools().SelectedBall(), BallEngine::BallHead->Next);
    const TWorld Before = Snapshot();
    const TBall Was = *BallEngine::BallHead->Next;

    QStringList Errors;
    VisualizerTest::TBoxWatcher Boxes([&](int, const QString& Text) {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) == nullptr) {
            return false;  // the dialog itself
        }
        Errors.append(Text);
        return true;
    });
    int Step = 0;
    QString Title;
    bool UnchangedWhileBad = false;
    QTimer Typing;
    Typing.setInterval(10);
    QObject::connect(&Typing, &QTimer::timeout, [&] {
        auto* Editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Editor == nullptr || qobject_cast<QMessageBox*>(Editor) != nullptr) {
            return;
        }
        auto* X = Editor->findChild<QLineEdit*>("EditX");
        if (Step == 0) {
            Title = Editor->windowTitle();
            Editor->grab().save("shots/ball-editor.png");
            X->setText("abc");
        } else if (Step == 1 && !Errors.isEmpty()) {
            UnchangedWhileBad = Snapshot() == Before;
            X->setText(Shell::RealToText(1.5));
            Editor->findChild<QLineEdit*>("EditWeight")->setText("3");
        } else {
            return;
        }
        ++Step;
        QMetaObject::invokeMethod(Editor, "accept", Qt::QueuedConnection);
    });
    Typing.start();
    QTest::keyClick(Form1, Qt::Key_Return);  // returns once the dialog is closed
    Typing.stop();

    EXPECT_EQ(Title, "Edit ball 2");
    EXPECT_EQ(Errors.join("|").toStdString(), "'abc' is not a valid floating point value.");
    EXPECT_TRUE(UnchangedWhileBad);
    const TBall& Edited = *BallEngine::BallHead->Next;
    EXPECT_EQ(Edited.X, 1.5);
    EXPECT_EQ(Edited.Weight, 3);
    EXPECT_EQ(Edited.Y, Was.Y);
    EXPECT_EQ(Edited.SpeedX, Was.SpeedX);
    EXPECT_EQ(Snapshot().Balls[0], Before.Balls[0]);
    EXPECT_EQ(History::UndoStack().text(History::UndoStack().index() - 1), "Edit ball 2");
    History::UndoStack().undo();
    EXPECT_EQ(Snapshot(), Before);
}

// A double click on a ball, as the window system delivers it (press, release, press
// taken as the double click, release), selects the ball and opens its values; none of
// its presses moves the ball or stops it, and Cancel changes nothing.
TEST_F(Dragging, ADoubleClickOnABallOpensItsValuesAndMovesNothing) {
    BallEngine::AddBall(20, 0.6, 1, 1, 0, 0, 0, 0, 0.03, -0.02);
    BallEngine::AddBall(20, 0.4, 1, 0, 1, 0, 3, 3, 0.01, 0);
    NextFrame("double-click");
    const TWorld Before = Snapshot();
    QString Title;
    TWorld WhileOpen;
    bool Opened = false;
    QTimer Watch;
    Watch.setInterval(10);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Editor == nullptr || Opened) {
            return;
        }
        Opened = true;
        Title = Editor->windowTitle();
        WhileOpen = Snapshot();
        QMetaObject::invokeMethod(Editor, "reject", Qt::QueuedConnection);
    });
    Watch.start();
    // Off the ball's centre, where a grab would move it to.
    QTest::mouseDClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       Pixel(Projected(0.3, -0.25)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Opened && QApplication::activeModalWidget() == nullptr; }));
    Watch.stop();
    EXPECT_EQ(Title, "Edit ball 2");
    EXPECT_EQ(WhileOpen, Before);
    EXPECT_EQ(Snapshot(), Before);
    EXPECT_EQ(Tools().SelectedBall(), BallEngine::BallHead->Next);
    EXPECT_EQ(Tools().HeldBall(), nullptr);
}

TEST_F(Dragging, ReleasingGivesTheMousesSpeedOfTheLast100MsPerStep) {
    // Pixels per world unit at the initial angles, in the middle of the window.
    const double PixelsPerUnit = Projected(1, 0).x() - Projected(0, 0).x();
    struct Case {
        const char* Name;
        QPoint PerMove;  // every 10 ms
        int Moves;
        int StillBeforeRelease;  // ms
        std::uint32_t StepMs;
    };
    const Case Cases[] = {
        {"a flick right and up", {12, -6}, 15, 1, 25},
        {"a flick left and down, slower steps", {-8, 4}, 15, 1, 50},
        {"a short flick counts its own span", {10, 0}, 5, 1, 25},
        {"held still before letting go", {12, 0}, 15, 150, 25},
    };
    for (const Case& Each : Cases) {
        SCOPED_TRACE(Each.Name);
        Form1->Timer1->SetInterval(Each.StepMs);
        BallEngine::ClearBalls();
        BallEngine::AddBall(20, 0.8, 1, 1, 1, 1, -2, 0, 0.3, 0.3);
        NextFrame("flick");
        QPointF Mouse = Projected(-2, 0);
        PressAt(Mouse);
        for (int Move = 0; Move < Each.Moves; ++Move) {
            Mouse += Each.PerMove;
            MoveTo(Mouse, 10);
        }
        ReleaseAt(Mouse, Each.StillBeforeRelease);
        const TBall& Ball = *BallEngine::BallHead;
        const double Still = Each.StillBeforeRelease >= 100 ? 0 : 1;
        // Mouse right (+x on screen) is world +x, mouse up is world +y; a speed is
        // subtracted from the position.
        const double ExpectedX = -Still * Each.PerMove.x() / 10.0 / PixelsPerUnit * Each.StepMs;
        const double ExpectedY = Still * Each.PerMove.y() / 10.0 / PixelsPerUnit * Each.StepMs;
        EXPECT_NEAR(Ball.SpeedX, ExpectedX, 0.03 * std::abs(ExpectedX) + 1e-9);
        EXPECT_NEAR(Ball.SpeedY, ExpectedY, 0.03 * std::abs(ExpectedY) + 1e-9);
    }
}

TEST_F(Dragging, AHeldBallStaysAtTheMouseWhileTheWorldRuns) {
    BallEngine::Gravity = 9.81;
    BallEngine::AddBall(20, 0.5, 1, 1, 1, 1, 0, 0, 0.1, 0.1);
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, 3, 3, 0, 0);
    NextFrame("held");
    PressAt(Projected(0, 0));
    MoveTo(Projected(-2, -1));
    const TBall& Held = *BallEngine::BallHead->Next;
    const double X = Held.X, Y = Held.Y;
    Form1->SetPaused(false);
    const TWorld Other = Snapshot();
    TAdvances Advances;
    ASSERT_TRUE(WaitFor([&] { return Advances.Count >= 5; }));
    EXPECT_EQ(Held.X, X);
    EXPECT_EQ(Held.Y, Y);
    EXPECT_EQ(Held.SpeedX, 0);
    EXPECT_EQ(Held.SpeedY, 0);
    EXPECT_NE(Snapshot().Balls[0], Other.Balls[0]);  // the free ball falls

    // The held ball cleared away: the drag lets go of it.
    BallEngine::ClearBalls();
    NextFrame("held-cleared");
    MoveTo(Projected(1, 1));
    ReleaseAt(Projected(1, 1));
    EXPECT_EQ(Tools().HeldBall(), nullptr);
    EXPECT_EQ(BallEngine::BallHead, nullptr);
}

// ---- the window off screen and oversized ----

TEST_F(Studying, HiddenTheWorldStepsAsShownButNothingIsDrawn) {
    Form1->Timer1->SetInterval(0);
    BallEngine::Gravity = 9.81;
    AddCrowd();
    const TWorld Start = Snapshot();
    constexpr int Ticks = 40;
    for (int Tick = 0; Tick < Ticks; ++Tick) {
        Form1->Timer1Timer();
    }
    const TWorld Shown = Snapshot();

    struct Case {
        const char* Name;
        void (QWidget::*Hide)();
    };
    for (const Case& Each :
         {Case{"hidden", &QWidget::hide}, Case{"minimized", &QWidget::showMinimized}}) {
        SCOPED_TRACE(Each.Name);
        Restore(Start);
        (Form1->*Each.Hide)();
        ASSERT_TRUE(WaitFor([] { return !Form1->isVisible() || Form1->isMinimized(); }));
        {
            GlRecorder::TScope Recording;
            for (int Tick = 0; Tick < Ticks; ++Tick) {
                Form1->Timer1Timer();
            }
            EXPECT_TRUE(GlRecorder::Log.empty());
        }
        EXPECT_EQ(Snapshot(), Shown);

        Form1->showNormal();
        ASSERT_TRUE(WaitFor([] {
            return Form1->isVisible() && !Form1->isMinimized() &&
                   Form1->windowHandle()->isExposed();
        }));
        GlRecorder::TScope Recording;
        Form1->Timer1Timer();
        EXPECT_EQ(GlRecorder::CallsOf("gluSphere").size(), 30u);
    }
}

TEST_F(Studying, AResizePastWhatGlCanDrawIsHeldToTheLargestDrawableSize) {
    // The window's limit is what its context reports.
    Form1->makeCurrent();
    QOpenGLFunctions* Functions = QOpenGLContext::currentContext()->functions();
    GLint Viewport[2] = {}, Renderbuffer = 0, Texture = 0;
    Functions->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, Viewport);
    Functions->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &Renderbuffer);
    Functions->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Texture);
    ASSERT_GT(Viewport[0], 0);
    const QSize Largest = Form1->maximumSize();
    EXPECT_EQ(Largest.width(), std::min({Viewport[0], Renderbuffer, Texture}));
    EXPECT_EQ(Largest.height(), std::min({Viewport[1], Renderbuffer, Texture}));

    // Resized from outside to 32767 x 32767, past its limit, it is held to the limit and
    // draws. A limit smaller than the driver's keeps the frames small: one of
    // 16384 x 16384 takes a gigabyte for each of its buffers.
    const QSize Limit(900, 700);
    Form1->setMaximumSize(Limit);
    BallEngine::AddBall(20, 1, 1, 1, 1, 1, 0, 0, 0, 0);
    XClient::TDisplay Display;
    Display.Resize(Form1->winId(), 32767, 32767);
    ASSERT_TRUE(WaitFor([] { return Form1->size() == QSize(900, 700); }));
    const XClient::TRect Geometry = Display.Geometry(Form1->winId());
    EXPECT_EQ(QSize(Geometry.Width, Geometry.Height), Limit);
    NextFrame("oversized");
    const QImage Frame = NextFrame("oversized");
    EXPECT_EQ(Frame.size(), Limit);
    EXPECT_TRUE(IsWhite(Frame.pixelColor(453, 353)));
    Form1->setMaximumSize(Largest);
}

}  // namespace
