// Keeps top-level windows within the maximum size of their size hints on an X display
// that has no window manager. There any client may resize a window past its hints, and
// the program would learn of it only once its event loop reached the event: a window
// busy drawing a long frame stayed oversized, and its GL surface with it. The keeper has
// a connection and a thread of its own, so a window is put back the moment the X server
// has made it larger, whatever the program's GUI thread is doing. Under a window manager
// the manager keeps the hints and the keeper finds nothing to do.
#pragma once

#include <cstdint>
#include <thread>

struct xcb_connection_t;

class TSizeLimitKeeper {
public:
    // Connects to the X display of the application's windows. Without one (another
    // platform) it does nothing.
    TSizeLimitKeeper();
    ~TSizeLimitKeeper();
    TSizeLimitKeeper(const TSizeLimitKeeper&) = delete;
    TSizeLimitKeeper& operator=(const TSizeLimitKeeper&) = delete;

    // From now on Window is put back within the maximum size of its hints on the display
    // whenever its size changes.
    void Watch(std::uint32_t Window);

    // Puts Window back within Width x Height now, if it is larger. The X server is held
    // meanwhile, so that no other client's resize falls between the look at the size and
    // the change: a size that has become smaller since stays.
    void PutBack(std::uint32_t Window, std::uint32_t Width, std::uint32_t Height);

private:
    void Run();
    void KeepHints(std::uint32_t Window);

    xcb_connection_t* Connection = nullptr;
    std::uint32_t Wakeup = 0;  // a window of the keeper's own, told to end the thread
    std::thread Thread;
};
