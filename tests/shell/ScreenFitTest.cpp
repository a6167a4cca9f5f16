// Where a window goes on a screen: left at its designed place when that fits, otherwise
// moved the least distance onto the screen, the resizable square window shrunk first.
#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>

#include "ScreenFit.h"

namespace {

using Shell::TFit;

// The two windows' designed frames without a window manager's frame, and a frame such
// as a window manager adds: a border of 1 and a title bar of 20 pixels.
const QRect Visualizer(198, 141, 600, 600);
const QRect Control(434, 370, 617, 304);
const QMargins NoBorder;
const QMargins Framed(1, 21, 1, 1);

struct TFitCase {
    const char* Name;
    QRect Frame;
    QMargins Border;
    QRect Available;
    TFit Fit;
    QRect Expected;
};

TEST(FitOnScreen, MovesTheLeastDistanceAndShrinksOnlyTheSquareWindow) {
    const TFitCase Cases[] = {
        {"visualizer fits 1280x1024",
         Visualizer,
         NoBorder,
         {0, 0, 1280, 1024},
         TFit::MoveShrinkSquare,
         Visualizer},
        {"control fits 1280x1024", Control, NoBorder, {0, 0, 1280, 1024}, TFit::Move, Control},
        {"exactly fits",
         {0, 0, 800, 500},
         NoBorder,
         {0, 0, 800, 500},
         TFit::Move,
         {0, 0, 800, 500}},
        // 1600x1000 at scale factor 2: a screen of 800x500.
        {"control, scale 2", Control, NoBorder, {0, 0, 800, 500}, TFit::Move, {183, 196, 617, 304}},
        {"visualizer, scale 2",
         Visualizer,
         NoBorder,
         {0, 0, 800, 500},
         TFit::MoveShrinkSquare,
         {198, 0, 500, 500}},
        {"control 1024x768: only across",
         Control,
         NoBorder,
         {0, 0, 1024, 768},
         TFit::Move,
         {407, 370, 617, 304}},
        {"visualizer 1024x768 fits",
         Visualizer,
         NoBorder,
         {0, 0, 1024, 768},
         TFit::MoveShrinkSquare,
         Visualizer},
        // The client area stays square inside a frame that is taller than it is wide.
        {"framed visualizer under a panel",
         {198, 141, 602, 622},
         Framed,
         {0, 24, 1024, 576},
         TFit::MoveShrinkSquare,
         {198, 24, 556, 576}},
        {"framed visualizer on a narrow screen",
         {198, 141, 602, 622},
         Framed,
         {0, 0, 480, 900},
         TFit::MoveShrinkSquare,
         {0, 141, 480, 500}},
        {"off the top-left corner",
         {-50, -20, 617, 304},
         NoBorder,
         {0, 0, 1024, 768},
         TFit::Move,
         {0, 0, 617, 304}},
        {"second screen to the right",
         Control,
         NoBorder,
         {1280, 0, 1024, 768},
         TFit::Move,
         {1280, 370, 617, 304}},
        // Too large and not resizable: the caption and the close box stay on the screen.
        {"control larger than the screen",
         Control,
         Framed,
         {10, 20, 600, 300},
         TFit::Move,
         {10, 20, 617, 304}},
        {"a fixed window is never shrunk",
         Visualizer,
         NoBorder,
         {0, 0, 800, 500},
         TFit::Move,
         {198, 0, 600, 600}},
    };
    for (const TFitCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Shell::FitOnScreen(Case.Frame, Case.Border, Case.Available, Case.Fit),
                  Case.Expected);
    }
}

TEST(FitOnScreen, APlacedFrameStaysWhereItIs) {
    const QRect Available(0, 0, 800, 500);
    for (const TFit Fit : {TFit::Move, TFit::MoveShrinkSquare}) {
        for (const QRect& Designed : {Visualizer, Control}) {
            const QRect Placed = Shell::FitOnScreen(Designed, Framed, Available, Fit);
            EXPECT_EQ(Shell::FitOnScreen(Placed, Framed, Available, Fit), Placed);
        }
    }
}

}  // namespace
