#include "FramePixels.h"

#include "VisualizerFixture.h"

namespace VisualizerTest {

void SetLighting(bool Lit) {
    ClickAt(Lit ? QPoint(50, 10) : QPoint(50, 48));
}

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
