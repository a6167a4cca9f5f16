// The one visualizer window of a test program, shown on its own display, with helpers
// to wait for frames, read their pixels, click the window and answer its boxes.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include "Unit1.h"

namespace VisualizerTest {

// Frames drawn since the program started (Timer1's ticks).
int Ticks();

// Waits until Condition holds; false after TimeoutMs without it.
bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 10000);

// Waits for the next frame and reads it back; also saved as shots/<Name>.png.
QImage NextFrame(const char* Name);

// A left click at a point of the client area, delivered as the window system would.
void ClickAt(QPoint Position);

// Pixel tests.
bool IsWhite(QColor Colour);
bool IsBlack(QColor Colour);

// Where the perspective of a frame at the initial angles shows a point of the plane
// of the box, in pixels of the 600 x 600 client area.
QPoint OnScreen(double X, double Y);

// The window (made anew if a test destroyed it) and a world of its own for each test: no balls, no
// gravity, angles 0, lighting on, the timers at their start settings, the window shown at its start
// size with a context.
class Visualizer : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Answers the modal boxes that open while it is alive. It looks every few milliseconds;
// Decide gets the text of the box on top and returns whether to dismiss it now or keep
// it open (it is asked again at every look while the box is on top). A box still open
// after half a minute is dismissed whatever Decide says, so that a failing test ends.
class TBoxWatcher {
public:
    struct TSeen {
        QString Text;
        bool Dismissed = false;
        QDeadlineTimer GivenUp{30000};
    };
    using TDecide = std::function<bool(int Index, const QString& Text)>;

    explicit TBoxWatcher(TDecide Decide);
    ~TBoxWatcher();

    const std::vector<TSeen>& Seen() const { return Boxes; }

private:
    void Look();

    TDecide Decide;
    std::vector<TSeen> Boxes;
    std::vector<QPointer<QWidget>> Open;
    class QTimer* Poll;
};

}  // namespace VisualizerTest
