// A small X11 client for end-to-end tests: it starts the real program, finds its
// top-level windows by title, closes them as a window manager's close box would,
// clicks and types into them through XTest, reads their pixels and the input focus,
// and waits for the program to end.
//
//   XClient::TProgram Program = XClient::TProgram::Start(Folder);
//   XClient::TDisplay Display;
//   auto Window = Display.WaitForWindow("Управляющее окно", Program.Pid(), 10s);
//   Display.Click(*Window, 40, 20);
//   Display.Close(*Window);
//   EXPECT_EQ(Program.WaitForExit(10s), 0);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace XClient {

// An X window id.
using TWindow = unsigned long;

// A rectangle in root-window coordinates.
struct TRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The pixels of a window, each 0xRRGGBB, row by row from the top left.
struct TImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    std::uint32_t Pixel(int X, int Y) const {
        return Pixels[static_cast<std::size_t>(Y) * Width + X];
    }
    // Writes the image as a binary PPM file, to look at what a test saw.
    void SavePpm(const std::string& Path) const;
};

// Polls Condition every few milliseconds until it holds or Timeout has passed;
// returns whether it held.
bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout);

// The path of the ballbox executable of this build.
std::string DefaultExecutable();

// A started program. Ending the object kills the program if it still runs.
class TProgram {
public:
    // Starts Executable with no arguments in WorkingFolder, with the environment of
    // the test (DISPLAY included). Throws std::runtime_error when it cannot start.
    static TProgram Start(const std::string& WorkingFolder,
                          const std::string& Executable = DefaultExecutable());
    // The same with arguments after the program's name.
    static TProgram StartWithArguments(const std::string& WorkingFolder,
                                       const std::vector<std::string>& Arguments,
                                       const std::string& Executable = DefaultExecutable());

    TProgram(TProgram&& Other) noexcept;
    TProgram& operator=(TProgram&&) = delete;
    TProgram(const TProgram&) = delete;
    ~TProgram();

    int Pid() const { return ProcessId; }
    bool Running();
    // The exit code once the program has ended (128 + signal number when a signal
    // ended it), or nothing when it still runs after Timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds Timeout);

private:
    explicit TProgram(int Pid) : ProcessId(Pid) {}
    bool Reap(bool Block);

    int ProcessId = -1;
    std::optional<int> ExitCode;
};

// A connection to the X display named by $DISPLAY.
class TDisplay {
public:
    TDisplay();  // throws std::runtime_error when the display cannot be opened
    ~TDisplay();
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    // Top-level windows that carry a title, of the process Pid (any when 0).
    std::vector<TWindow> TopLevelWindows(int Pid = 0);
    // The window's title: _NET_WM_NAME (UTF-8), else WM_NAME; empty when gone.
    std::string Title(TWindow Window);
    std::optional<TWindow> FindWindow(const std::string& Title, int Pid = 0);
    // Waits until a window with this title exists and is shown (mapped).
    std::optional<TWindow> WaitForWindow(const std::string& Title, int Pid,
                                         std::chrono::milliseconds Timeout);

    bool IsShown(TWindow Window);
    // Starts recording the order in which top-level windows are shown (their frames,
    // under a reparenting window manager); ShowOrder gives them, first shown first.
    void RecordShowOrder();
    std::vector<TWindow> ShowOrder();
    TRect Geometry(TWindow Window);
    // The outer rectangle of a top-level window: the window manager's frame around it
    // when it has one, else the window itself.
    TRect FrameGeometry(TWindow Window);
    // Whether the point (X, Y) inside the window shows the window: no other top-level
    // window lies over it there.
    bool Uncovered(TWindow Window, int X, int Y);

    // Asks the window to close, as a window manager's close box does
    // (a WM_DELETE_WINDOW client message).
    void Close(TWindow Window);
    // Resizes the window as a client of the display may, whatever its size hints say
    // (as xdotool windowsize does).
    void Resize(TWindow Window, int Width, int Height);
    // Moves the window's outer rectangle (its frame, when it has one) to (X, Y) on the
    // screen, as a user's drag does: under a window manager by asking it, as a pager
    // does (_NET_MOVERESIZE_WINDOW), else directly.
    void Move(TWindow Window, int X, int Y);
    // Puts the window above its siblings, as a click on its title bar would; under a
    // window manager it is made the active window as well, as a task bar does.
    void Raise(TWindow Window);
    // Moves the pointer to (X, Y) inside the window and clicks Button there.
    void Click(TWindow Window, int X, int Y, int Button = 1);
    // Presses and releases a key named by its keysym ("Return", "a", "BackSpace"),
    // with Shift held when Shift is true and Control when Control is true. The key goes
    // to the window with the focus.
    void PressKey(const std::string& KeysymName, bool Shift = false, bool Control = false);
    // Types ASCII text key by key.
    void TypeText(const std::string& Text);

    TImage Grab(TWindow Window);
    TWindow FocusWindow();
    // Whether the input focus is the window or one of its descendants.
    bool HasInputFocus(TWindow Window);

private:
    TWindow Outermost(TWindow Window);

    struct TState;
    TState* State;
};

}  // namespace XClient
