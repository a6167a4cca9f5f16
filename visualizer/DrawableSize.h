// The largest client area the GL driver can draw, and a guard that keeps the window
// within it: a window resized past it would get a framebuffer that cannot be made, and
// Mesa crashes on some sizes.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QSize>

class QWidget;

// Read from the current context: the viewport, renderbuffer and texture limits (the
// widget draws into a framebuffer with a texture for colour and a renderbuffer for
// depth). Nothing is limited where the context reports no value.
QSize LargestDrawableSize();

// A window manager keeps a window within its maximum size; with none, any client of the
// display may resize it past that. The guard puts such a size back at once, before the
// window is drawn at it, and lets Qt see only the size put back.
class TDrawableSizeGuard : public QAbstractNativeEventFilter {
public:
    explicit TDrawableSizeGuard(QWidget* Window) : Window(Window) {}
    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    QWidget* Window;
};
