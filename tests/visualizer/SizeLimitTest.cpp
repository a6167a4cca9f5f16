// The visualizer on a display with no window manager, resized by another client of the
// display past the largest size it may have: the X window is put back at once, even
// while the GUI thread is busy (here: the test itself, which handles no event while it
// looks), and the window never draws at a size past the limit.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <string>

#include "BallEngine.h"
#include "GlRecorder.h"
#include "VisualizerFixture.h"
#include "XClient.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void PrintTo(const QSize& Size, std::ostream* Out) {
    *Out << Size.width() << " x " << Size.height();
}

namespace {

using namespace VisualizerTest;
using namespace std::chrono_literals;

// Smaller than any driver's, so that the frames stay small.
const QSize Limit(900, 700);

// The largest size the window's hints on the display give, once Qt has set them.
QSize HintedMaximum(XClient::TWindow Window) {
    Display* Connection = XOpenDisplay(nullptr);
    XSizeHints Hints{};
    long Supplied = 0;
    QSize Maximum;
    if (XGetWMNormalHints(Connection, Window, &Hints, &Supplied) != 0 &&
        (Hints.flags & PMaxSize) != 0) {
        Maximum = QSize(Hints.max_width, Hints.max_height);
    }
    XCloseDisplay(Connection);
    return Maximum;
}

QSize SizeOn(XClient::TDisplay& Display, XClient::TWindow Window) {
    const XClient::TRect Geometry = Display.Geometry(Window);
    return QSize(Geometry.Width, Geometry.Height);
}

// The width and height of the viewports the recorded GL calls set
// ("glViewport(0, 0, 900, 700)"), each at its largest, and the last.
struct TViewports {
    QSize Largest;
    QSize Last;
};

TViewports Viewports() {
    TViewports Seen;
    for (const std::string& Call : GlRecorder::CallsOf("glViewport")) {
        int X = 0, Y = 0, Width = 0, Height = 0;
        EXPECT_EQ(std::sscanf(Call.c_str(), "glViewport(%d, %d, %d, %d)", &X, &Y, &Width, &Height),
                  4)
            << Call;
        Seen.Last = QSize(Width, Height);
        Seen.Largest = Seen.Largest.expandedTo(Seen.Last);
    }
    return Seen;
}

class SizeLimit : public Visualizer {
protected:
    void SetUp() override {
        Visualizer::SetUp();
        Largest = Form1->maximumSize();
        Form1->setMaximumSize(Limit);
        Window = Form1->winId();
        ASSERT_TRUE(WaitFor([this] { return HintedMaximum(Window) == Limit; }));
    }
    void TearDown() override {
        Form1->setMaximumSize(Largest);
        Visualizer::TearDown();
    }

    QSize Largest;
    XClient::TWindow Window = 0;
};

TEST_F(SizeLimit, AnOversizeIsPutBackAtOnceAndNeverDrawn) {
    struct Case {
        QSize Asked;
        QSize Kept;
    };
    for (const Case& Each : {Case{Limit + QSize(1, 1), Limit}, Case{{20000, 100}, {900, 100}},
                             Case{{100, 30000}, {100, 700}}}) {
        SCOPED_TRACE(testing::PrintToString(Each.Asked));
        BallEngine::ClearBalls();
        BallEngine::AddBall(20, 1, 1, 1, 1, 1, 0, 0, 0, 0);
        GlRecorder::TScope Recording;
        XClient::TDisplay Display;
        Display.Resize(Window, Each.Asked.width(), Each.Asked.height());
        // No event of the program is handled meanwhile.
        EXPECT_TRUE(XClient::WaitUntil([&] { return SizeOn(Display, Window) == Each.Kept; }, 10s));

        ASSERT_TRUE(WaitFor([&] { return Form1->size() == Each.Kept; }));
        const QImage Frame = NextFrame("kept");
        EXPECT_EQ(Frame.size(), Each.Kept);
        EXPECT_EQ(SizeOn(Display, Window), Each.Kept);
        const TViewports Drawn = Viewports();
        EXPECT_EQ(Drawn.Last, Each.Kept);
        EXPECT_EQ(Drawn.Largest.boundedTo(Limit), Drawn.Largest);

        Display.Resize(Window, 600, 600);
        ASSERT_TRUE(WaitFor([] { return Form1->size() == QSize(600, 600); }));
    }
}

// A window made too large and then smaller again before the program has looked at either
// keeps the smaller size: the size put back is the one the window has, not the one that
// the first resize gave it. The display is held meanwhile, so that both resizes come
// before anything the program does.
TEST_F(SizeLimit, ASmallerSizeAfterAnOversizeStays) {
    Display* Connection = XOpenDisplay(nullptr);
    XGrabServer(Connection);
    XResizeWindow(Connection, Window, 20000, 100);
    XResizeWindow(Connection, Window, 500, 400);
    XUngrabServer(Connection);
    XSync(Connection, False);
    XCloseDisplay(Connection);

    ASSERT_TRUE(WaitFor([] { return Form1->size() == QSize(500, 400); }));
    NextFrame("smaller");
    XClient::TDisplay Client;
    EXPECT_EQ(SizeOn(Client, Window), QSize(500, 400));
    EXPECT_EQ(Form1->size(), QSize(500, 400));
}

}  // namespace
