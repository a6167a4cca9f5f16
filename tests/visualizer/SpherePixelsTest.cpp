// The balls replayed from vertex arrays against the balls drawn by gluSphere: the same
// scene read back from the window's framebuffer after one frame of each, byte for byte,
// in every way the user can have the balls drawn.
#include <QImage>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "BallEngine.h"
#include "FramePixels.h"
#include "SphereArrays.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

// Apart from each other and from the walls, so that the balls keep still.
const std::vector<TBall> Balls = {
    {-3, 3, 0.8, 20}, {0, 3, 1.2, 7},        {3, 3, 0.5, 64},   {-3, -2, 1.5, INT_MAX},
    {0, -2, 1, 3},    {3, -2.5, 0.3, 2},     {3, -0.5, 0.6, 1}, {0, 0.6, 0.25, 239},
    {3, 1.2, 0.2, 0}, {-3.2, 0.7, 0.55, 12},
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

// Radii that reach the odd corners of the drawing; drawn while the world is paused,
// since such balls may move every other ball.
const std::vector<TBall> OddBalls = {
    {-3, 3, 0, 20},  {0, 3, 1e-9, 20},     {3, 3, NaN, 20}, {-3, -3, Infinity, 16},
    {0, -3, -1, 20}, {3.2, -3.2, 1.6, 30}, {0, 0, 1e6, 24},
};

// The control window's default ball, many of them: spheres a few pixels across, whose
// triangles are smaller than a pixel.
std::vector<TBall> SmallBalls() {
    std::vector<TBall> List;
    for (int Row = 0; Row < 10; ++Row) {
        for (int Column = 0; Column < 10; ++Column) {
            List.push_back({-4.3 + 0.95 * Column + 0.01 * Row, -4.3 + 0.95 * Row, 0.1, 20});
        }
    }
    return List;
}

class SpherePixels : public Visualizer {
protected:
    void TearDown() override {
        SphereArrays::UseVertexArrays = true;
        Form1->SetPaused(false);
        Visualizer::TearDown();
    }

    // One frame drawn by GLU and one from the arrays; the arrays must have been used.
    void ExpectTheSameFrame(const TView& View, const char* Scene, int LeastLit = 2000) {
        SCOPED_TRACE(View.Name);
        BallEngine::WireMode = View.Wire;
        RotX = View.RotX;
        RotY = View.RotY;
        RotZ = View.RotZ;
        SetLighting(View.Lit);
        const QByteArray Name = QByteArray(Scene) + "-" + View.Name;

        SphereArrays::UseVertexArrays = false;
        SphereArrays::Forget();
        const QImage ByGlu = NextFrame((Name + "-glu").constData());
        EXPECT_EQ(SphereArrays::BytesKept(), 0u);

        SphereArrays::UseVertexArrays = true;
        const QImage FromArrays = NextFrame((Name + "-arrays").constData());
        EXPECT_GT(SphereArrays::BytesKept(), 0u) << "no sphere came from the arrays";

        ASSERT_EQ(ByGlu.size(), FromArrays.size());
        EXPECT_GT(LitPixels(ByGlu), LeastLit);
        EXPECT_TRUE(ByGlu == FromArrays) << DifferentPixels(ByGlu, FromArrays) << " pixels differ";
    }
};

}  // namespace

TEST_F(SpherePixels, BallsFromTheArraysLookExactlyAsGluDrawsThemInEveryView) {
    AddBalls(Balls);
    for (const TView& View : Views) {
        ExpectTheSameFrame(View, "balls");
    }
}

TEST_F(SpherePixels, OddRadiiLookTheSameFromTheArrays) {
    AddBalls(OddBalls);
    Form1->SetPaused(true);
    for (const TView& View : {Views[0], Views[2], Views[4]}) {
        ExpectTheSameFrame(View, "odd-radii");
    }
}

TEST_F(SpherePixels, ManySmallBallsLookTheSameFromTheArrays) {
    AddBalls(SmallBalls());
    Form1->SetPaused(true);
    for (const TView& View : {Views[0], Views[1], Views[2], Views[4], Views[6]}) {
        ExpectTheSameFrame(View, "small-balls", 1000);
    }
}
