// Keeping the top-level windows wholly on the screen they open on.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace Shell {

// How a window may change to fit on a screen.
enum class TFit {
    Move,              // a window of fixed size is only moved
    MoveShrinkSquare,  // a resizable window with a square client area may also shrink
};

// Where a window's frame goes on a screen whose available area is Available. Frame is
// the window's outer rectangle, Border the part of it around the client area. A frame
// that fits is left where it is. One that does not is moved by the least distance that
// brings it wholly inside; with MoveShrinkSquare it is first made smaller, its client
// area square, where it is wider or taller than Available. A frame that is larger than
// Available and may not shrink is put at Available's top-left corner, so that its
// caption stays reachable.
QRect FitOnScreen(const QRect& Frame, const QMargins& Border, const QRect& Available, TFit Fit);

// Puts a top-level window with its frame's top-left corner at DesignedPlace, fitted to
// the available area of the screen that place lies on. The window's size must already
// be its designed one. Once shown, the window is fitted again while the window manager
// frames it, since only then is the frame's size known.
void PlaceOnScreen(QWidget* Window, const QPoint& DesignedPlace, TFit Fit);

}  // namespace Shell
