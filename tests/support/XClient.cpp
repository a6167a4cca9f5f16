/*
 * Drives a real program from outside, as a user at an X display would. One half forks the process,
 * keeps its id and collects its exit status; the other holds a connection to the X server, finds
 * windows by title and process, sends them input and reads their pixels. Requests are flushed with
 * XSync, which waits for the server but not for the program's reaction, so effects are awaited by
 * polling through WaitUntil. A request on a vanished window gives an empty result, because X
 * errors are ignored.
 */
#include "XClient.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace XClient {

namespace {

// A request on a window that has just gone away is no failure of the test client:
// the caller sees an empty answer instead of the process ending.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

constexpr std::chrono::milliseconds PollInterval{10};

}  // namespace

bool WaitUntil(const std::function<bool()>& Condition, std::chrono::milliseconds Timeout) {
    // The steady clock does not jump when the system time is changed.
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    // The condition is tested before the deadline, so it runs at least once even with a zero
    // timeout. With 25 ms it is tested at about 0, 10, 20 and 30 ms, and only the last failure
    // returns false.
    while (!Condition()) {
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        std::this_thread::sleep_for(PollInterval);
    }
    return true;
}

std::string DefaultExecutable() {
    return BALLBOX_EXECUTABLE;
}

void TImage::SavePpm(const std::string& Path) const {
    std::ofstream File(Path, std::ios::binary);
    // Binary PPM: a text header with the size and the highest channel value, then three bytes for
    // each pixel, row by row.
    File << "P6\n" << Width << ' ' << Height << "\n255\n";
    for (const std::uint32_t Value : Pixels) {
        // A pixel is 0xRRGGBB, and the shift binds tighter than the mask: 0xFF8000 is written as
        // the bytes FF, 80, 00.
        const char Rgb[3] = {static_cast<char>(Value >> 16 & 0xFF),
                             static_cast<char>(Value >> 8 & 0xFF), static_cast<char>(Value & 0xFF)};
        File.write(Rgb, 3);
    }
}

// ---- The started program ----

namespace {

// The test's environment, and in the sanitizer build the preloaded library that keeps
// the GL driver loaded until the leak check at exit.
std::vector<std::string> ProgramEnvironment() {
    std::vector<std::string> Variables;
    for (char** Variable = environ; *Variable != nullptr; ++Variable) {
#ifdef BALLBOX_KEEP_LIBRARIES
        // Both variables are set anew below, so the inherited entries are left out to keep each
        // name from appearing twice.
        const std::string_view Text(*Variable);
        if (Text.starts_with("LD_PRELOAD=") || Text.starts_with("ASAN_OPTIONS="))
            continue;
#endif
        Variables.emplace_back(*Variable);
    }
#ifdef BALLBOX_KEEP_LIBRARIES
    Variables.emplace_back(std::string("LD_PRELOAD=") + BALLBOX_KEEP_LIBRARIES);
    // The preloaded library comes before the sanitizer's run-time library.
    const char* AsanOptions = std::getenv("ASAN_OPTIONS");
    // Options already set for the test are kept in front, and the extra one is appended after a
    // colon.
    Variables.emplace_back(std::string("ASAN_OPTIONS=") + (AsanOptions ? AsanOptions : "") +
                           ":verify_asan_link_order=0");
#endif
    return Variables;
}

}  // namespace

TProgram TProgram::Start(const std::string& WorkingFolder, const std::string& Executable) {
    return StartWithArguments(WorkingFolder, {}, Executable);
}

TProgram TProgram::StartWithArguments(const std::string& WorkingFolder,
                                      const std::vector<std::string>& Arguments,
                                      const std::string& Executable) {
    // Everything the child needs is made before fork: after it only exec follows.
    std::vector<std::string> Environment = ProgramEnvironment();
    // execve wants arrays of char pointers that end in a null. The pointers lead into the strings
    // themselves, so Environment and Words must not change once they are taken.
    std::vector<char*> EnvironmentPointers;
    for (std::string& Variable : Environment)
        EnvironmentPointers.push_back(Variable.data());
    EnvironmentPointers.push_back(nullptr);
    // By convention the first argument is the program's own path: the arguments {"a.txt"} become
    // Executable, "a.txt", null.
    std::vector<std::string> Words = {Executable};
    Words.insert(Words.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> ArgumentPointers;
    for (std::string& Word : Words)
        ArgumentPointers.push_back(Word.data());
    ArgumentPointers.push_back(nullptr);

    const pid_t Pid = fork();
    if (Pid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (Pid == 0) {
        // The folder is changed in the child only, so the test's own current folder stays. A
        // relative executable path is therefore looked up from WorkingFolder.
        if (chdir(WorkingFolder.c_str()) != 0)
            _exit(126);
        execve(Words.front().c_str(), ArgumentPointers.data(), EnvironmentPointers.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream buffers the
        // child copied from the test; the parent sees the failure as exit code 127, or 126 for the
        // folder.
        _exit(127);
    }
    return TProgram(Pid);
}

TProgram::TProgram(TProgram&& Other) noexcept
    : ProcessId(Other.ProcessId), ExitCode(Other.ExitCode) {
    // The moved-from object gives up the process, so that its destructor does not kill what the
    // new owner holds.
    Other.ProcessId = -1;
}

TProgram::~TProgram() {
    // Running collects a process that has already ended, so no signal goes to an id the system may
    // have given to another one. After SIGKILL the blocking wait leaves no zombie behind.
    if (ProcessId > 0 && Running()) {
        kill(ProcessId, SIGKILL);
        Reap(true);
    }
}

bool TProgram::Reap(bool Block) {
    // A child's status can be collected only once, so the first result is kept and answers all
    // later calls.
    if (ExitCode)
        return true;
    int WaitStatus = 0;
    // With WNOHANG the result is 0 while the child still runs, which counts as not ended.
    const pid_t Result = waitpid(ProcessId, &WaitStatus, Block ? 0 : WNOHANG);
    if (Result != ProcessId)
        return false;
    // Death by a signal is reported as a shell does it: exit(3) gives 3, SIGKILL (9) gives 137.
    ExitCode = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128 + WTERMSIG(WaitStatus);
    return true;
}

bool TProgram::Running() {
    // Asking also collects the exit status, which is how ExitCode gets filled while WaitForExit
    // polls.
    return !Reap(false);
}

std::optional<int> TProgram::WaitForExit(std::chrono::milliseconds Timeout) {
    // The result of the wait is not needed: ExitCode is still empty if the time ran out, and the
    // process is then left running.
    WaitUntil([this] { return !Running(); }, Timeout);
    return ExitCode;
}

// ---- The display ----

struct TDisplay::TState {
    Display* Connection = nullptr;
    Atom NetWmName = None;
    Atom NetWmPid = None;
    Atom Utf8String = None;
    Atom WmProtocols = None;
    Atom WmDeleteWindow = None;
    Atom NetActiveWindow = None;
    // Grows over the whole life of the connection; ShowOrder appends to it and does not clear it.
    std::vector<TWindow> Shown;
};

TDisplay::TDisplay() : State(new TState) {
    State->Connection = XOpenDisplay(nullptr);
    if (State->Connection == nullptr) {
        // The destructor does not run for an object whose constructor throws, so State is freed
        // here.
        delete State;
        throw std::runtime_error("cannot open the X display");
    }
    // The handler applies to the whole process, not just to this connection.
    XSetErrorHandler(&IgnoreXError);
    Display* D = State->Connection;
    State->NetWmName = XInternAtom(D, "_NET_WM_NAME", False);
    State->NetWmPid = XInternAtom(D, "_NET_WM_PID", False);
    State->Utf8String = XInternAtom(D, "UTF8_STRING", False);
    State->WmProtocols = XInternAtom(D, "WM_PROTOCOLS", False);
    State->WmDeleteWindow = XInternAtom(D, "WM_DELETE_WINDOW", False);
    State->NetActiveWindow = XInternAtom(D, "_NET_ACTIVE_WINDOW", False);
}

TDisplay::~TDisplay() {
    XCloseDisplay(State->Connection);
    delete State;
}

namespace {

std::vector<Window> Children(Display* D, Window Parent) {
    Window Root = 0;
    Window ParentOfParent = 0;
    Window* List = nullptr;
    unsigned int Count = 0;
    std::vector<Window> Result;
    // The server lists children from the bottom of the stack to the top. A window that is gone, or
    // has no children, gives an empty list.
    if (XQueryTree(D, Parent, &Root, &ParentOfParent, &List, &Count) != 0 && List != nullptr) {
        Result.assign(List, List + Count);
        XFree(List);
    }
    return Result;
}

Window ParentOf(Display* D, Window W) {
    Window Root = 0;
    Window Parent = 0;
    Window* List = nullptr;
    unsigned int Count = 0;
    // 0 stands for a failed query as well as for the root, which has no parent, so a climb through
    // the parents ends in both cases.
    if (XQueryTree(D, W, &Root, &Parent, &List, &Count) == 0)
        return 0;
    if (List != nullptr)
        XFree(List);
    return Parent;
}

}  // namespace

std::string TDisplay::Title(TWindow W) {
    Display* D = State->Connection;
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0;
    unsigned long After = 0;
    unsigned char* Data = nullptr;
    std::string Result;
    // The length is counted in 32-bit units, so up to 16384 bytes of the title are read.
    if (XGetWindowProperty(D, W, State->NetWmName, 0, 4096, False, State->Utf8String, &Type,
                           &Format, &Count, &After, &Data) == Success &&
        Data != nullptr) {
        if (Type == State->Utf8String && Format == 8)
            Result.assign(reinterpret_cast<char*>(Data), Count);
        XFree(Data);
    }
    // Windows without a UTF-8 title may still carry the older WM_NAME property.
    if (Result.empty()) {
        char* Name = nullptr;
        if (XFetchName(D, W, &Name) != 0 && Name != nullptr) {
            Result = Name;
            XFree(Name);
        }
    }
    return Result;
}

std::vector<TWindow> TDisplay::TopLevelWindows(int Pid) {
    Display* D = State->Connection;
    auto OfProcess = [&](Window W) {
        // Process id 0 accepts the windows of every process.
        if (Pid == 0)
            return true;
        Atom Type = None;
        int Format = 0;
        unsigned long Count = 0;
        unsigned long After = 0;
        unsigned char* Data = nullptr;
        bool Match = false;
        if (XGetWindowProperty(D, W, State->NetWmPid, 0, 1, False, XA_CARDINAL, &Type, &Format,
                               &Count, &After, &Data) == Success &&
            Data != nullptr) {
            // Xlib hands out 32-bit property items as longs, which take 8 bytes on 64-bit Linux,
            // hence the cast to unsigned long. A window without the property matches no process.
            Match = Format == 32 && Count == 1 &&
                    static_cast<int>(*reinterpret_cast<unsigned long*>(Data)) == Pid;
            XFree(Data);
        }
        return Match;
    };
    std::vector<TWindow> Result;
    // Without a window manager the windows are the root's children; a reparenting
    // window manager puts each into a frame of its own, one level further down.
    for (const Window Child : Children(D, DefaultRootWindow(D))) {
        std::vector<Window> Candidates{Child};
        for (const Window Grandchild : Children(D, Child))
            Candidates.push_back(Grandchild);
        // Windows without a title are passed over, whether frames or helper windows.
        for (const Window W : Candidates)
            if (!Title(W).empty() && OfProcess(W))
                Result.push_back(W);
    }
    return Result;
}

std::optional<TWindow> TDisplay::FindWindow(const std::string& Wanted, int Pid) {
    for (const TWindow W : TopLevelWindows(Pid))
        if (Title(W) == Wanted)
            return W;
    return std::nullopt;
}

std::optional<TWindow> TDisplay::WaitForWindow(const std::string& Wanted, int Pid,
                                               std::chrono::milliseconds Timeout) {
    std::optional<TWindow> Found;
    WaitUntil(
        [&] {
            // The search is repeated on each poll, so a window that was replaced in the meantime
            // is not held on to.
            Found = FindWindow(Wanted, Pid);
            return Found && IsShown(*Found);
        },
        Timeout);
    // When the time runs out, Found may hold a window that exists but was never shown; that does
    // not count as found.
    if (Found && !IsShown(*Found))
        return std::nullopt;
    return Found;
}

bool TDisplay::IsShown(TWindow W) {
    XWindowAttributes Attributes;
    if (XGetWindowAttributes(State->Connection, W, &Attributes) == 0)
        return false;
    // Viewable means that the window and all its ancestors are mapped, so a window inside an
    // unmapped frame is not shown. One that is merely covered by others still is.
    return Attributes.map_state == IsViewable;
}

void TDisplay::RecordShowOrder() {
    // Only windows mapped after this call are reported, so it has to come before the start of the
    // program. The events concern direct children of the root, which under a reparenting window
    // manager are the frames.
    XSelectInput(State->Connection, DefaultRootWindow(State->Connection), SubstructureNotifyMask);
    XSync(State->Connection, False);
}

std::vector<TWindow> TDisplay::ShowOrder() {
    Display* D = State->Connection;
    // Brings in the events the server has already produced, so that XPending sees them all.
    XSync(D, False);
    while (XPending(D) > 0) {
        XEvent Event;
        XNextEvent(D, &Event);
        if (Event.type == MapNotify)
            State->Shown.push_back(Event.xmap.window);
    }
    return State->Shown;
}

TRect TDisplay::Geometry(TWindow W) {
    Display* D = State->Connection;
    XWindowAttributes Attributes;
    if (XGetWindowAttributes(D, W, &Attributes) == 0)
        return {};
    int RootX = 0;
    int RootY = 0;
    Window Child = 0;
    // The position in the attributes is relative to the parent, which may be a frame. Translating
    // the window's own corner gives screen coordinates: at (4, 24) inside a frame at (100, 50),
    // without borders, it is (104, 74).
    XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &RootX, &RootY, &Child);
    return {RootX, RootY, Attributes.width, Attributes.height};
}

// The child of the root that holds the window: the window manager's frame around it
// when it has one, else the window itself; 0 when the window is gone.
TWindow TDisplay::Outermost(TWindow W) {
    Display* D = State->Connection;
    const Window Root = DefaultRootWindow(D);
    Window Outer = W;
    for (;;) {
        Window RootOfTree = 0;
        Window Parent = 0;
        Window* Children = nullptr;
        unsigned int Count = 0;
        if (XQueryTree(D, Outer, &RootOfTree, &Parent, &Children, &Count) == 0)
            return 0;
        if (Children != nullptr)
            XFree(Children);
        // For a framed window the first round finds the frame as parent and climbs to it, the
        // second finds the root and returns the frame. An unframed window is returned in the first
        // round.
        if (Parent == Root || Parent == 0)
            return Outer;
        Outer = Parent;
    }
}

TRect TDisplay::FrameGeometry(TWindow W) {
    const TWindow Outer = Outermost(W);
    return Outer == 0 ? TRect{} : Geometry(Outer);
}

bool TDisplay::Uncovered(TWindow W, int X, int Y) {
    Display* D = State->Connection;
    const Window Root = DefaultRootWindow(D);
    int RootX = 0;
    int RootY = 0;
    Window Child = 0;
    XTranslateCoordinates(D, W, Root, X, Y, &RootX, &RootY, &Child);
    // Translated onto the root itself, the child given back is the topmost mapped
    // top-level window at the point.
    Window Top = 0;
    XTranslateCoordinates(D, Root, Root, RootX, RootY, &RootX, &RootY, &Top);
    // The root's child at the point may be a frame, so it is compared with the outermost window
    // and not with W. The test for 0 keeps a bare spot of the root from matching a window that is
    // gone, for which Outermost also gives 0.
    return Top != 0 && Top == Outermost(W);
}

void TDisplay::Close(TWindow W) {
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = W;
    Event.xclient.message_type = State->WmProtocols;
    Event.xclient.format = 32;
    // Asks the program to close the window itself, so its own close handling runs, as with the
    // close button of a frame.
    Event.xclient.data.l[0] = static_cast<long>(State->WmDeleteWindow);
    Event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(State->Connection, W, False, NoEventMask, &Event);
    XSync(State->Connection, False);
}

void TDisplay::Resize(TWindow W, int Width, int Height) {
    // For a framed window the window manager may receive this as a request and choose another
    // size, so the result is to be read back with Geometry.
    XResizeWindow(State->Connection, W, static_cast<unsigned>(Width),
                  static_cast<unsigned>(Height));
    XSync(State->Connection, False);
}

void TDisplay::Move(TWindow W, int X, int Y) {
    Display* D = State->Connection;
    // Without a frame the window is the root's own child and can be moved directly.
    if (Outermost(W) == W) {
        XMoveWindow(D, W, X, Y);
        XSync(D, False);
        return;
    }
    // North-west gravity: X and Y place the frame's corner. X and Y are given; the
    // request comes from a pager (source 2).
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = W;
    Event.xclient.message_type = XInternAtom(D, "_NET_MOVERESIZE_WINDOW", False);
    Event.xclient.format = 32;
    // The low byte holds the gravity, bits 8 and 9 say that X and Y are given, and bits 12 and up
    // hold the source: 1 + 256 + 512 + 8192 = 8961. The bits for width and height stay clear, so
    // the size is kept.
    Event.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
    Event.xclient.data.l[1] = X;
    Event.xclient.data.l[2] = Y;
    // Sent to the root with these masks, the message reaches the window manager, which listens
    // there.
    XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &Event);
    XSync(D, False);
}

void TDisplay::Raise(TWindow W) {
    Display* D = State->Connection;
    if (Outermost(W) == W) {
        // Changes the stacking only; the request for a framed window below also asks for
        // activation.
        XRaiseWindow(D, W);
        XSync(D, False);
        return;
    }
    // A framed window is stacked by the window manager, which may refuse a raise from
    // another client; the request a task bar sends (source 2) it carries out.
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = W;
    Event.xclient.message_type = State->NetActiveWindow;
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = 2;
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &Event);
    XSync(D, False);
}

void TDisplay::Click(TWindow W, int X, int Y, int Button) {
    Display* D = State->Connection;
    // X and Y count from the window's corner: with the window at (104, 74), a click at (40, 20)
    // lands at (144, 94) on the screen. The real pointer is moved, so the click goes to whatever
    // window lies on top there; Uncovered can tell beforehand.
    const TRect Frame = Geometry(W);
    XTestFakeMotionEvent(D, -1, Frame.X + X, Frame.Y + Y, CurrentTime);
    XTestFakeButtonEvent(D, static_cast<unsigned>(Button), True, CurrentTime);
    XTestFakeButtonEvent(D, static_cast<unsigned>(Button), False, CurrentTime);
    XSync(D, False);
}

namespace {

void SendKey(Display* D, KeySym Symbol, bool Shift, bool Control = false) {
    const KeyCode Code = XKeysymToKeycode(D, Symbol);
    // Checked before anything is pressed, so that an exception leaves no modifier held down.
    if (Code == 0)
        throw std::runtime_error("no key for keysym " + std::to_string(Symbol));
    const KeyCode ShiftCode = XKeysymToKeycode(D, XK_Shift_L);
    const KeyCode ControlCode = XKeysymToKeycode(D, XK_Control_L);
    if (Control)
        XTestFakeKeyEvent(D, ControlCode, True, CurrentTime);
    if (Shift)
        XTestFakeKeyEvent(D, ShiftCode, True, CurrentTime);
    // The key goes down and up while the modifiers are held, and these are released in reverse
    // order. The events go to whichever window has the input focus.
    XTestFakeKeyEvent(D, Code, True, CurrentTime);
    XTestFakeKeyEvent(D, Code, False, CurrentTime);
    if (Shift)
        XTestFakeKeyEvent(D, ShiftCode, False, CurrentTime);
    if (Control)
        XTestFakeKeyEvent(D, ControlCode, False, CurrentTime);
    XSync(D, False);
}

}  // namespace

void TDisplay::PressKey(const std::string& KeysymName, bool Shift, bool Control) {
    // Takes X's own key names without the XK_ prefix, such as "Return" or "Tab".
    const KeySym Symbol = XStringToKeysym(KeysymName.c_str());
    if (Symbol == NoSymbol)
        throw std::runtime_error("unknown keysym " + KeysymName);
    SendKey(State->Connection, Symbol, Shift, Control);
}

void TDisplay::TypeText(const std::string& Text) {
    Display* D = State->Connection;
    for (const char C : Text) {
        // Printable ASCII characters are their own keysyms.
        const KeySym Symbol =
            C == '\n' ? XK_Return : static_cast<KeySym>(static_cast<unsigned char>(C));
        const KeyCode Code = XKeysymToKeycode(D, Symbol);
        if (Code == 0)
            throw std::runtime_error(std::string("no key for '") + C + "'");
        // Shift is needed when the key alone gives another symbol: for "A" the key gives "a", so
        // Shift is held, while "a" needs none.
        SendKey(D, Symbol, XkbKeycodeToKeysym(D, Code, 0, 0) != Symbol);
    }
}

TImage TDisplay::Grab(TWindow W) {
    Display* D = State->Connection;
    XWindowAttributes Attributes;
    TImage Result;
    if (XGetWindowAttributes(D, W, &Attributes) == 0)
        return Result;
    XImage* Image = XGetImage(D, W, 0, 0, static_cast<unsigned>(Attributes.width),
                              static_cast<unsigned>(Attributes.height), AllPlanes, ZPixmap);
    // The server refuses a window that is not viewable or reaches beyond the screen. The ignored
    // error then arrives here as a null image, and the result stays empty.
    if (Image == nullptr)
        return Result;
    Result.Width = Attributes.width;
    Result.Height = Attributes.height;
    Result.Pixels.reserve(static_cast<std::size_t>(Result.Width) * Result.Height);
    // Pixel (X, Y) ends up at index Y * Width + X, the row order SavePpm relies on. The mask drops
    // anything above the 24 colour bits.
    for (int Y = 0; Y < Result.Height; ++Y)
        for (int X = 0; X < Result.Width; ++X)
            Result.Pixels.push_back(static_cast<std::uint32_t>(XGetPixel(Image, X, Y) & 0xFFFFFF));
    XDestroyImage(Image);
    return Result;
}

TWindow TDisplay::FocusWindow() {
    Window Focus = 0;
    int RevertTo = 0;
    XGetInputFocus(State->Connection, &Focus, &RevertTo);
    return Focus;
}

bool TDisplay::HasInputFocus(TWindow W) {
    Display* D = State->Connection;
    const Window Root = DefaultRootWindow(D);
    // The focus often sits on a child of the window asked about, so the climb goes from the
    // focused window up through its parents. No focus (0) and PointerRoot are special values, not
    // windows, and end it at once.
    for (Window Current = FocusWindow(); Current != 0 && Current != PointerRoot;
         Current = ParentOf(D, Current)) {
        if (Current == W)
            return true;
        if (Current == Root)
            break;
    }
    return false;
}

}  // namespace XClient
