/*
 * Works out the largest size the GL context can draw and holds a window to its maximum size at the
 * level of X events. The filter looks at configure events before Qt handles them, and for an
 * oversized one it calls the keeper and lowers the size in the event.
 */
#include "DrawableSize.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

#include "GlBinding.h"
#include "SizeLimitKeeper.h"

namespace {

// A query the context does not answer leaves its value at 0.
int Limit(GlBinding::GLenum Name, int Index = 0) {
    GlBinding::GLint Values[2] = {0, 0};
    GlBinding::Gl.glGetIntegerv(Name, Values);
    // An unanswered query thus sets no limit of its own.
    return Values[Index] > 0 ? Values[Index] : QWIDGETSIZE_MAX;
}

}  // namespace

QSize LargestDrawableSize() {
    using namespace GlBinding;
    const int Square = std::min(Limit(GL_MAX_RENDERBUFFER_SIZE), Limit(GL_MAX_TEXTURE_SIZE));
    return {std::min({Square, Limit(GL_MAX_VIEWPORT_DIMS, 0), QWIDGETSIZE_MAX}),
            std::min({Square, Limit(GL_MAX_VIEWPORT_DIMS, 1), QWIDGETSIZE_MAX})};
}

bool TDrawableSizeGuard::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) {
    if (EventType != "xcb_generic_event_t") {
        return false;
    }
    auto* Event = static_cast<xcb_generic_event_t*>(Message);
    // The mask drops the top bit, which marks events sent by another client.
    if ((Event->response_type & 0x7F) != XCB_CONFIGURE_NOTIFY) {
        return false;
    }
    auto* Configure = reinterpret_cast<xcb_configure_notify_event_t*>(Event);
    // Unlike winId, internalWinId does not create a native window.
    if (Window->internalWinId() == 0 || Configure->window != Window->internalWinId()) {
        return false;
    }
    // Widget sizes are in logical pixels, the event's in device pixels: 8192 at ratio 2 is 16384.
    const QSize Largest = Window->maximumSize() * Window->devicePixelRatio();
    const std::uint32_t Width = std::min<std::uint32_t>(Configure->width, Largest.width());
    const std::uint32_t Height = std::min<std::uint32_t>(Configure->height, Largest.height());
    if (Width == Configure->width && Height == Configure->height) {
        return false;
    }
    Keeper->PutBack(Configure->window, Largest.width(), Largest.height());
    // The casts lose nothing, since neither value exceeds the 16-bit one it replaces. Returning
    // false lets Qt go on with the changed event.
    Configure->width = static_cast<std::uint16_t>(Width);
    Configure->height = static_cast<std::uint16_t>(Height);
    return false;
}
