// The largest client area the GL driver can draw, and a guard that keeps the window
// within it: a window resized past it would get a framebuffer that cannot be made, and
// Mesa crashes on some sizes.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>

class QWidget;
class TSizeLimitKeeper;

// Read from the current context: the viewport, renderbuffer and texture limits (the
// widget draws into a framebuffer with a texture for colour and a renderbuffer for
// depth). Nothing is limited where the context reports no value.
QSize LargestDrawableSize();

// A window manager keeps a window within its maximum size; with none, any client of the
// display may resize it past that. The keeper puts the X window back as soon as it is
// larger; the guard lets Qt see only the size within the window's maximum, so that the
// window is never drawn at a larger one, and has the keeper put the X window within that
// maximum too (Qt may not yet have told the display of a new one).
class TDrawableSizeGuard : public QAbstractNativeEventFilter {
public:
    TDrawableSizeGuard(QWidget* Window, TSizeLimitKeeper* Keeper)
        : Window(Window), Keeper(Keeper) {}
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    QWidget* Window;
    TSizeLimitKeeper* Keeper;
};
