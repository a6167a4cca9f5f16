// The balls drawn by the worker contexts and composed by depth (--drawing fast) against
// the window's own drawing: the same world read back from the window's framebuffer after
// a frame of each, byte for byte, in every way the user can have the balls drawn, with
// the cross, the box outline and the overlays drawn over them in the window's context.
#include <QImage>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "FramePixels.h"
#include "LongFrame.h"
#include "StudyTools.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

// Apart from each other and from the walls, so that they keep still while the world
// runs; one over the cross at the origin and one over the box's edge.
const std::vector<TBall> ApartBalls = {
    {-3, 3, 0.8, 20}, {0, 3, 1.2, 7},        {3, 3, 0.5, 64},      {-3, -2, 1.5, INT_MAX},
    {0, -2, 1, 3},    {3, -2.5, 0.3, 2},     {3, -0.5, 0.6, 1},    {0, 0.6, 0.25, 239},
    {3, 1.2, 0.2, 0}, {-3.2, 0.7, 0.55, 12}, {0.2, -0.1, 0.3, 20}, {4.9, 4.4, 0.4, 16},
};

// Clusters of balls at one place in other colours: their fragments have equal depths,
// and one context keeps the first ball's. With 7 a cluster nearly every cut into runs
// falls inside one. Drawn while paused, since they push each other apart.
std::vector<TBall> CoincidentBalls() {
    std::vector<TBall> List;
    for (int Cluster = 0; Cluster < 6; ++Cluster) {
        for (int Copy = 0; Copy < 7; ++Copy) {
            List.push_back({-3.5 + 1.4 * Cluster, 0.5 * Cluster - 1.0, 0.6, 20});
        }
    }
    return List;
}

// Balls that cut into each other, nearer and farther ones in turn.
std::vector<TBall> OverlappingBalls() {
    std::vector<TBall> List;
    for (int Index = 0; Index < 40; ++Index) {
        List.push_back({-4 + 0.2 * Index, 2.5 * std::sin(Index * 0.7), 0.3 + 0.25 * (Index % 4),
                        12 + Index % 9});
    }
    return List;
}

// A thousand of the control window's default ball, a few pixels each.
std::vector<TBall> ManySmallBalls() {
    std::vector<TBall> List;
    for (int Row = 0; Row < 25; ++Row) {
        for (int Column = 0; Column < 40; ++Column) {
            List.push_back({-4.7 + 0.24 * Column + 0.05 * (Row % 2), -4.7 + 0.39 * Row, 0.1, 20});
        }
    }
    return List;
}

class FastPixels : public Visualizer {
protected:
    void TearDown() override {
        LongFrame::Tuning = {};
        Form1->SetFastDrawing(false);
        Form1->SetPaused(false);
        if (Form1->StudyTools->ArrowsShown()) {
            Form1->StudyTools->ToggleArrows();
        }
        Visualizer::TearDown();
    }

    // One frame drawn by the window's context, then one by Workers worker contexts.
    void ExpectTheSameFrame(const TView& View, const char* Scene, int Workers) {
        SCOPED_TRACE(testing::Message() << View.Name << ", " << Workers << " workers");
        BallEngine::WireMode = View.Wire;
        RotX = View.RotX;
        RotY = View.RotY;
        RotZ = View.RotZ;
        SetLighting(View.Lit);
        const QByteArray Name =
            QByteArray(Scene) + "-" + View.Name + "-" + QByteArray::number(Workers);
        ASSERT_TRUE(Form1->SetFastDrawing(false));
        const QImage Normal = NextFrame((Name + "-normal").constData());
        ASSERT_TRUE(Form1->SetFastDrawing(true, Workers));
        const QImage Fast = NextFrame((Name + "-fast").constData());
        ASSERT_EQ(Form1->FastDrawingWorkers(), Workers) << "the fast drawing was given up";

        ASSERT_EQ(Normal.size(), Fast.size());
        EXPECT_GT(LitPixels(Normal), 1000);
        EXPECT_TRUE(Normal == Fast) << DifferentPixels(Normal, Fast) << " pixels differ";
    }
};

}  // namespace

TEST_F(FastPixels, RunningWorldLooksTheSameInEveryView) {
    AddBalls(ApartBalls);
    for (const TView& View : Views) {
        ExpectTheSameFrame(View, "apart", 3);
    }
}

// Equal depths across the cuts between runs: the earlier ball keeps the pixel.
TEST_F(FastPixels, CoincidentBallsKeepTheFirstBallsColourAcrossRuns) {
    AddBalls(CoincidentBalls());
    Form1->SetPaused(true);
    for (const int Workers : {2, 3, 4, 5, 8}) {
        for (const TView& View : {Views[0], Views[1], Views[5]}) {
            ExpectTheSameFrame(View, "coincident", Workers);
        }
    }
}

TEST_F(FastPixels, OverlappingBallsLookTheSame) {
    AddBalls(OverlappingBalls());
    Form1->SetPaused(true);
    for (const int Workers : {1, 2, 6}) {
        for (const TView& View : {Views[0], Views[3], Views[4], Views[6]}) {
            ExpectTheSameFrame(View, "overlapping", Workers);
        }
    }
}

TEST_F(FastPixels, AThousandSmallBallsLookTheSame) {
    AddBalls(ManySmallBalls());
    Form1->SetPaused(true);
    for (const TView& View : {Views[0], Views[2], Views[4]}) {
        ExpectTheSameFrame(View, "thousand", 4);
    }
}

// The velocity arrows are lines drawn after the balls, through the depth test against
// what the balls left; and more workers than balls leave some without a run.
TEST_F(FastPixels, ArrowsOverMovingBallsAndMoreWorkersThanBalls) {
    BallEngine::AddBall(20, 0.8, 1, 0.9, 0.3, 0.2, -1, 0.5, 0.4, 0.1);
    BallEngine::AddBall(16, 0.5, 1, 0.2, 0.8, 0.4, 2, -1, -0.3, 0.5);
    Form1->StudyTools->ToggleArrows();
    Form1->SetPaused(true);
    for (const TView& View : {Views[0], Views[4]}) {
        ExpectTheSameFrame(View, "arrows", 5);
    }
}

// The cross and the box are lit with the normal the last sphere left current; turned
// over, the light falls on them after a sphere of 20 polygons and not after one of 3. The
// fast frame of the sphere of 3 comes after a frame of the one of 20.
TEST_F(FastPixels, TheLinesAfterTheBallsTakeTheLastSpheresNormal) {
    BallEngine::AddBall(20, 1.0, 1, 0.2, 0.8, 0.4, 2, -2, 0, 0);
    Form1->SetPaused(true);
    RotX = 180;
    NextFrame("normal-handoff-before");
    BallEngine::ClearBalls();
    BallEngine::AddBall(3, 1.0, 1, 0.9, 0.3, 0.2, -2, 2, 0, 0);
    ASSERT_TRUE(Form1->SetFastDrawing(true, 2));
    const QImage Fast = NextFrame("normal-handoff-fast");
    ASSERT_TRUE(Form1->SetFastDrawing(false));
    const QImage Normal = NextFrame("normal-handoff-normal");
    EXPECT_TRUE(Normal == Fast) << DifferentPixels(Normal, Fast) << " pixels differ";
}

// While a long frame goes on, the view shows the balls as they are, drawn straight into
// the window; they are not recorded into the frame, whose balls are drawn once, where the
// pass leaves them. A hundred balls in step with one another (no contact) move 0.2 a
// frame, so the sketch's balls not yet stepped stand elsewhere.
TEST_F(FastPixels, ALongFramesSketchIsNotPartOfTheFrame) {
    Form1->SetPaused(true);
    for (int Row = 0; Row < 10; ++Row) {
        for (int Column = 0; Column < 10; ++Column) {
            BallEngine::AddBall(20, 0.15, 1, 0.1 * Row, 0.1 * Column, 0.8, -4.6 + 0.8 * Column,
                                -3.6 + 0.8 * Row, -0.2, 0);
        }
    }
    ASSERT_TRUE(Form1->SetFastDrawing(true, 3));
    LongFrame::Tuning.LongAfter = std::chrono::milliseconds(0);
    Form1->SetPaused(false);
    const QImage Fast = NextFrame("long-frame-fast");
    Form1->SetPaused(true);
    LongFrame::Tuning = {};
    ASSERT_TRUE(WaitFor([] { return !LongFrame::InputWaiting(); }));
    ASSERT_TRUE(Form1->SetFastDrawing(false));
    const QImage Normal = NextFrame("long-frame-normal");
    EXPECT_GT(LitPixels(Normal), 1000);
    EXPECT_TRUE(Normal == Fast) << DifferentPixels(Normal, Fast) << " pixels differ";
}

// The workers' framebuffers follow the window's size: each fast frame after a resize is
// drawn by workers that drew the size before, which keeps its width or its height.
TEST_F(FastPixels, AResizedWindowLooksTheSame) {
    AddBalls(OverlappingBalls());
    Form1->SetPaused(true);
    for (const QSize Size : {QSize(480, 360), QSize(480, 520), QSize(360, 520)}) {
        SCOPED_TRACE(testing::Message() << Size.width() << " x " << Size.height());
        ASSERT_TRUE(Form1->SetFastDrawing(true, 3));
        NextFrame("resized-before");
        Form1->resize(Size);
        ASSERT_TRUE(WaitFor([&] { return Form1->grabFramebuffer().size() == Size; }));
        const QImage Fast = NextFrame("resized-fast");
        ASSERT_TRUE(Form1->SetFastDrawing(false));
        const QImage Normal = NextFrame("resized-normal");
        ASSERT_EQ(Normal.size(), Size);
        EXPECT_TRUE(Normal == Fast) << DifferentPixels(Normal, Fast) << " pixels differ";
    }
}
