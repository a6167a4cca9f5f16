/*
 * Builds the scenes of the pixel tests through the engine and the window's click zones, and
 * measures the frames read back by comparing or testing them pixel by pixel.
 */
#include "FramePixels.h"

#include <cmath>

#include "BallEngine.h"
#include "VisualizerFixture.h"

namespace VisualizerTest {

void AddBalls(const std::vector<TBall>& List) {
    double Hue = 0;
    for (const TBall& Ball : List) {
        // Fixed steps give a list the same colours on each call: the first ball gets 0.37, 0.629,
        // 0.851, the second 0.74, 0.258, 0.702, as fmod drops the whole part.
        Hue += 0.37;
        BallEngine::AddBall(Ball.Polygons, Ball.Radius, 1, std::fmod(Hue, 1.0),
                            std::fmod(Hue * 1.7, 1.0), std::fmod(Hue * 2.3, 1.0), Ball.X, Ball.Y, 0,
                            0);
    }
}

void SetLighting(bool Lit) {
    ClickAt(Lit ? QPoint(50, 10) : QPoint(50, 48));
}

// The bounds come from A alone, so B must have the same size; compare the sizes first.
int DifferentPixels(const QImage& A, const QImage& B) {
    int Count = 0;
    for (int Y = 0; Y < A.height(); ++Y) {
        for (int X = 0; X < A.width(); ++X) {
            Count += A.pixel(X, Y) == B.pixel(X, Y) ? 0 : 1;
        }
    }
    return Count;
}

int LitPixels(const QImage& Frame) {
    int Count = 0;
    for (int Y = 0; Y < Frame.height(); ++Y) {
        for (int X = 0; X < Frame.width(); ++X) {
            Count += IsBlack(Frame.pixelColor(X, Y)) ? 0 : 1;
        }
    }
    return Count;
}

}  // namespace VisualizerTest
