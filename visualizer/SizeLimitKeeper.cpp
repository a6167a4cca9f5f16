#include "SizeLimitKeeper.h"

#include <xcb/xcb.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// WM_NORMAL_HINTS (ICCCM 4.1.2.3): the flags, then four fields of place and size, the
// minimum size, the maximum size, ...; PMaxSize marks a maximum that is set.
constexpr std::uint32_t HintsFields = 18;
constexpr std::uint32_t MaxSizeFlag = 1u << 5;
constexpr std::size_t MaxWidthField = 7;
constexpr std::size_t MaxHeightField = 8;

// The name of the display the application's windows are on; none on another platform.
const char* ApplicationDisplay() {
    auto* X11 = qGuiApp == nullptr ? nullptr
                                   : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return X11 == nullptr || X11->display() == nullptr ? nullptr : DisplayString(X11->display());
}

struct TFree {
    void operator()(void* Reply) const { std::free(Reply); }
};
template <typename T>
using TReply = std::unique_ptr<T, TFree>;

}  // namespace

TSizeLimitKeeper::TSizeLimitKeeper() {
    const char* DisplayName = ApplicationDisplay();
    if (DisplayName == nullptr) {
        return;
    }
    xcb_connection_t* Opened = xcb_connect(DisplayName, nullptr);
    if (xcb_connection_has_error(Opened) != 0) {
        xcb_disconnect(Opened);
        return;
    }
    Connection = Opened;
    const xcb_screen_t* Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data;
    Wakeup = xcb_generate_id(Connection);
    xcb_create_window(Connection, XCB_COPY_FROM_PARENT, Wakeup, Screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(Connection);
    Thread = std::thread([this] { Run(); });
}

TSizeLimitKeeper::~TSizeLimitKeeper() {
    if (Connection == nullptr) {
        return;
    }
    // A client message sent with no event mask goes to the window's creator: the thread.
    xcb_client_message_event_t Stop{};
    Stop.response_type = XCB_CLIENT_MESSAGE;
    Stop.format = 32;
    Stop.window = Wakeup;
    xcb_send_event(Connection, 0, Wakeup, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&Stop));
    xcb_flush(Connection);
    Thread.join();
    xcb_disconnect(Connection);
}

void TSizeLimitKeeper::Watch(std::uint32_t Window) {
    if (Connection == nullptr) {
        return;
    }
    const std::uint32_t Events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Window, XCB_CW_EVENT_MASK, &Events);
    xcb_flush(Connection);
}

void TSizeLimitKeeper::Run() {
    while (xcb_generic_event_t* Event = xcb_wait_for_event(Connection)) {
        const TReply<xcb_generic_event_t> Owned(Event);
        const std::uint8_t Type = Event->response_type & 0x7F;
        if (Type == XCB_CLIENT_MESSAGE &&
            reinterpret_cast<xcb_client_message_event_t*>(Event)->window == Wakeup) {
            return;
        }
        if (Type == XCB_CONFIGURE_NOTIFY) {
            KeepHints(reinterpret_cast<xcb_configure_notify_event_t*>(Event)->window);
        }
    }
}

// The hints are read outside the hold on the server: Qt sets them on its own connection,
// whose requests the server would take only after the hold.
void TSizeLimitKeeper::KeepHints(std::uint32_t Window) {
    const TReply<xcb_get_property_reply_t> Hints(
        xcb_get_property_reply(Connection,
                               xcb_get_property(Connection, 0, Window, XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, HintsFields),
                               nullptr));
    if (Hints == nullptr || Hints->format != 32 ||
        xcb_get_property_value_length(Hints.get()) <
            static_cast<int>((MaxHeightField + 1) * sizeof(std::uint32_t))) {
        return;
    }
    const auto* Fields = static_cast<const std::uint32_t*>(xcb_get_property_value(Hints.get()));
    if ((Fields[0] & MaxSizeFlag) != 0) {
        PutBack(Window, Fields[MaxWidthField], Fields[MaxHeightField]);
    }
}

void TSizeLimitKeeper::PutBack(std::uint32_t Window, std::uint32_t Width, std::uint32_t Height) {
    if (Connection == nullptr) {
        return;
    }
    xcb_grab_server(Connection);
    const TReply<xcb_get_geometry_reply_t> Geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr));
    if (Geometry != nullptr) {
        const std::uint32_t Size[] = {
            std::min<std::uint32_t>(Geometry->width, std::max(Width, 1u)),
            std::min<std::uint32_t>(Geometry->height, std::max(Height, 1u))};
        if (Size[0] != Geometry->width || Size[1] != Geometry->height) {
            xcb_configure_window(Connection, Window,
                                 XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, Size);
        }
    }
    xcb_ungrab_server(Connection);
    xcb_flush(Connection);
}
