// The GL calls of the frame pass and of the ball drawing, with the visualizer's sphere as
// the drawer, read from a recording table.
#include <gtest/gtest.h>

#include <climits>

#include "BallEngine.h"
#include "BallSphere.h"
#include "GlRecorder.h"
#include "Spheres.h"

using namespace BallEngine;
using GlRecorder::CallsOf;
using GlRecorder::Log;
using Lines = std::vector<std::string>;

namespace {

// A still world: no gravity, so a ball moves by its speed alone.
class FramePass : public testing::Test {
protected:
    void SetUp() override {
        SetBallDrawer(DrawBallSphere);
        ClearBalls();
        Gravity = 0;
        WireMode = false;
        CollisionCount = 0;
        Spheres::SphereQuadric = nullptr;
    }
    void TearDown() override {
        ClearBalls();
        Gravity = 9.81;
        WireMode = false;
        CollisionCount = 0;
        Spheres::SphereQuadric = nullptr;
        SetBallDrawer(nullptr);
    }
    // A ball far from every wall and every other ball unless placed so.
    static void Add(double X, double Y, double SpeedX = 0, double SpeedY = 0, double Radius = 0.5,
                    std::int32_t Polygons = 20, double Red = 0.25) {
        AddBall(Polygons, Radius, 1, Red, 0.5, 0.75, X, Y, SpeedX, SpeedY);
    }
};

}  // namespace

TEST_F(FramePass, DrawsOneBallInItsColourAtItsCentre) {
    struct Case {
        bool Wire;
        int DrawStyle;
    };
    for (const Case& Mode : {Case{false, 100012}, Case{true, 100011}}) {
        SCOPED_TRACE(Mode.Wire ? "wire" : "solid");
        ClearBalls();
        AddBall(7, 1.5, 1, 0.1, 0.2, 0.3, -1.25, 3.0000000001, 0, 0);
        WireMode = Mode.Wire;
        GlRecorder::TScope Recording;
        DrawBall(BallHead);
        const std::string Style = std::to_string(Mode.DrawStyle);
        const Lines Expected = {
            "glPushMatrix()",
            "glTranslatef(-1.25, 3, 0)",  // rounded to 32-bit floats
            "glColor3f(0.1, 0.2, 0.3)",
            "gluNewQuadric()",
            "gluQuadricDrawStyle(q, " + Style + ")",
            "gluQuadricNormals(q, 100000)",
            "gluSphere(q, 1.5, 7, 7)",
            "glPopMatrix()",
        };
        EXPECT_EQ(Log, Expected);
        Spheres::SphereQuadric = nullptr;
    }
}

TEST_F(FramePass, OneQuadricServesEveryBallAndBothStylesForTheWholeRun) {
    Add(-2, 0);
    Add(2, 0);
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    WireMode = true;
    AdvanceAndDrawBalls();
    WireMode = false;
    AdvanceAndDrawBalls();
    EXPECT_EQ(CallsOf("gluNewQuadric").size(), 1u);
    const Lines Styles = CallsOf("gluQuadricDrawStyle");
    const Lines Expected = {"gluQuadricDrawStyle(q, 100012)", "gluQuadricDrawStyle(q, 100012)",
                            "gluQuadricDrawStyle(q, 100011)", "gluQuadricDrawStyle(q, 100011)",
                            "gluQuadricDrawStyle(q, 100012)", "gluQuadricDrawStyle(q, 100012)"};
    EXPECT_EQ(Styles, Expected);
    EXPECT_EQ(Spheres::SphereQuadric, GlRecorder::FakeQuadric());
}

TEST_F(FramePass, NothingIsDrawnThroughAQuadricThatCouldNotBeMade) {
    Add(0, 0);
    {
        GlRecorder::TScope Failing(true);
        AdvanceAndDrawBalls();
        const Lines Expected = {"glPushMatrix()", "glTranslatef(0, 0, 0)",
                                "glColor3f(0.25, 0.5, 0.75)", "gluNewQuadric()", "glPopMatrix()"};
        EXPECT_EQ(Log, Expected);
        EXPECT_EQ(Spheres::SphereQuadric, nullptr);
    }
    // The next sphere tries again.
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    EXPECT_EQ(CallsOf("gluNewQuadric").size(), 1u);
    EXPECT_EQ(CallsOf("gluSphere"), Lines{"gluSphere(q, 0.5, 20, 20)"});
}

// GLU itself bounds the tessellation and rejects counts below its minimum, so every
// polygon count goes to it unchanged and the ball keeps the count it was given.
TEST_F(FramePass, PassesEveryPolygonCountToGluUnchanged) {
    for (std::int32_t Polygons : {INT_MAX, 0, -7, INT_MIN}) {
        SCOPED_TRACE(Polygons);
        ClearBalls();
        Add(0, 0, 0, 0, 0.5, Polygons);
        GlRecorder::TScope Recording;
        AdvanceAndDrawBalls();
        const std::string Count = std::to_string(Polygons);
        EXPECT_EQ(CallsOf("gluSphere"), Lines{"gluSphere(q, 0.5, " + Count + ", " + Count + ")"});
        EXPECT_EQ(BallHead->Polygons, Polygons);
    }
}

TEST_F(FramePass, AnEmptyListDrawsAndChangesNothing) {
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(CollisionCount, 0);
}

TEST_F(FramePass, OneBallIsSteppedThenDrawnWithoutACollisionPass) {
    Add(1, 2, 0.25, -0.5);
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    EXPECT_EQ(CallsOf("glTranslatef"), Lines{"glTranslatef(0.75, 2.5, 0)"});
    EXPECT_EQ(CallsOf("gluSphere").size(), 1u);
    EXPECT_EQ(CollisionCount, 0);
    EXPECT_EQ(CurrentBall, BallHead);  // the cursor stays on the one ball
}

TEST_F(FramePass, TwoBallsInContactMeetTheCollisionPassOnceBeforeEachStep) {
    Add(0, 0);        // older
    Add(0.25, 0.25);  // newer, deep inside the older one: both passes find the contact
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    EXPECT_EQ(CollisionCount, 2);
    EXPECT_EQ(CallsOf("gluSphere").size(), 2u);
    EXPECT_EQ(CurrentBall, nullptr);
}

TEST_F(FramePass, TheNewestBallIsSteppedAndDrawnFirst) {
    Add(-3, -3, 0, 0, 0.5, 20, 0.25);  // oldest
    Add(0, 0, 0, 0, 0.5, 20, 0.5);
    Add(3, 3, -0.5, 0, 0.5, 20, 1);  // newest
    GlRecorder::TScope Recording;
    AdvanceAndDrawBalls();
    const Lines Expected = {"glTranslatef(3.5, 3, 0)", "glTranslatef(0, 0, 0)",
                            "glTranslatef(-3, -3, 0)"};
    EXPECT_EQ(CallsOf("glTranslatef"), Expected);
    const Lines Colours = {"glColor3f(1, 0.5, 0.75)", "glColor3f(0.5, 0.5, 0.75)",
                           "glColor3f(0.25, 0.5, 0.75)"};
    EXPECT_EQ(CallsOf("glColor3f"), Colours);
    EXPECT_EQ(CollisionCount, 0);
}

// Drawing alone: what a frame pass draws of a world at rest, and nothing moves.
TEST_F(FramePass, DrawingAloneDrawsWhatAPassOverAStillWorldDrawsAndMovesNothing) {
    Add(-3, -3, 0, 0, 0.5, 20, 0.1);
    Add(0, 0, 0, 0, 0.75, 12, 0.2);
    Add(3, 2, 0, 0, 0.25, 8, 0.3);
    Lines Pass;
    {
        GlRecorder::TScope Recording;
        AdvanceAndDrawBalls();
        Pass = Log;
    }
    // Now with speeds: drawing alone leaves them unused.
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Ball->SpeedX = 0.125;
        Ball->SpeedY = -0.25;
    }
    Spheres::SphereQuadric = nullptr;  // made anew, as in the pass
    GlRecorder::TScope Recording;
    DrawBalls();
    EXPECT_EQ(Log, Pass);
    EXPECT_EQ(BallHead->X, 3);
    EXPECT_EQ(BallHead->Next->Next->Y, -3);
}
