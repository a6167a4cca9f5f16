// The real program on screens of several sizes: both windows open wholly on the screen,
// at their designed places where those fit, the visualizer square, and "Create" takes a
// click. Each case runs the program on an X server of its own with that screen size.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RunningProgram.h"

using namespace std::chrono_literals;

namespace {

// A program started with Arguments, ended with the object. KeepOpen is a file
// descriptor the program inherits.
class TChild {
public:
    explicit TChild(const std::vector<std::string>& Arguments, int KeepOpen = -1) {
        std::vector<char*> Pointers;
        for (const std::string& Argument : Arguments)
            Pointers.push_back(const_cast<char*>(Argument.c_str()));
        Pointers.push_back(nullptr);
        Pid = fork();
        if (Pid < 0)
            throw std::runtime_error("cannot start " + Arguments.front());
        if (Pid == 0) {
            for (int Fd = 3; Fd < 256; ++Fd)
                if (Fd != KeepOpen)
                    close(Fd);
            execvp(Pointers.front(), Pointers.data());
            _exit(127);
        }
    }
    ~TChild() {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

private:
    pid_t Pid = -1;
};

// An Xvfb server with one screen of the given size ("1600x1000"). The server writes its
// display number and then a line break to the pipe, and ends with a fatal error when the
// pipe is closed before the line break: the number is read to the end of its line.
class TVirtualScreen {
public:
    explicit TVirtualScreen(const std::string& Size) {
        int Ends[2];
        if (pipe(Ends) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        Server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(Ends[1]),
                                                "-screen", "0", Size + "x24", "-nolisten", "tcp"},
                       Ends[1]);
        close(Ends[1]);
        std::string Number;
        char Character = 0;
        while (read(Ends[0], &Character, 1) == 1 && Character != '\n')
            Number += Character;
        close(Ends[0]);
        if (Character != '\n' || Number.empty())
            throw std::runtime_error("Xvfb did not start");
        Name = ":" + Number;
    }

    const std::string& DisplayName() const { return Name; }

private:
    std::optional<TChild> Server;
    std::string Name;
};

// Sets an environment variable for the life of the object, or removes it (Value null).
class TEnvironmentSetting {
public:
    TEnvironmentSetting(const char* Variable, const char* Value) : Variable(Variable) {
        if (const char* Old = std::getenv(Variable))
            Previous = Old;
        if (Value != nullptr)
            setenv(Variable, Value, 1);
        else
            unsetenv(Variable);
    }
    ~TEnvironmentSetting() {
        if (Previous)
            setenv(Variable, Previous->c_str(), 1);
        else
            unsetenv(Variable);
    }

private:
    const char* Variable;
    std::optional<std::string> Previous;
};

bool operator==(const XClient::TRect& A, const XClient::TRect& B) {
    return A.X == B.X && A.Y == B.Y && A.Width == B.Width && A.Height == B.Height;
}

std::string Text(const XClient::TRect& R) {
    return std::to_string(R.Width) + "x" + std::to_string(R.Height) + "+" + std::to_string(R.X) +
           "+" + std::to_string(R.Y);
}

bool Inside(const XClient::TRect& Window, int ScreenWidth, int ScreenHeight) {
    return Window.X >= 0 && Window.Y >= 0 && Window.X + Window.Width <= ScreenWidth &&
           Window.Y + Window.Height <= ScreenHeight;
}

// The pixels of a rectangle of the window given in the window's own (unscaled) units.
std::vector<std::uint32_t> PixelsOf(const XClient::TImage& Image, int Scale, int Left, int Top,
                                    int Width, int Height) {
    std::vector<std::uint32_t> Pixels;
    for (int Y = Top * Scale; Y < (Top + Height) * Scale && Y < Image.Height; ++Y)
        for (int X = Left * Scale; X < (Left + Width) * Scale && X < Image.Width; ++X)
            Pixels.push_back(Image.Pixel(X, Y));
    return Pixels;
}

struct TScreenCase {
    const char* Screen;
    int Width;
    int Height;
    const char* ScaleFactor;  // QT_SCALE_FACTOR, or none
    int Scale;
    bool WindowManager;  // run under openbox, which frames the windows
    // Where the windows go, in screen pixels, when there is no window manager.
    std::optional<XClient::TRect> Visualizer;
    std::optional<XClient::TRect> Control;
};

TEST(ProgramOnScreens, BothWindowsOpenWhollyOnTheScreenAndCreateTakesAClick) {
    const TScreenCase Cases[] = {
        // Room for both: the designed places.
        {"1280x1024",
         1280,
         1024,
         nullptr,
         1,
         false,
         {{198, 141, 600, 600}},
         {{434, 370, 617, 304}}},
        // The control window would run off the right edge.
        {"1024x768", 1024, 768, nullptr, 1, false, {{198, 141, 600, 600}}, {{407, 370, 617, 304}}},
        // 800 x 500 in the windows' units: both move, the visualizer shrinks to a square.
        {"1600x1000", 1600, 1000, "2", 2, false, {{396, 0, 1000, 1000}}, {{366, 392, 1234, 608}}},
        // The same with frames, whose size is known only once the window manager has
        // framed the windows.
        {"1024x768", 1024, 768, nullptr, 1, true, {}, {}},
        {"1600x1000", 1600, 1000, "2", 2, true, {}, {}},
    };
    for (const TScreenCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Screen) + " scale " + std::to_string(Case.Scale) +
                     (Case.WindowManager ? " framed" : ""));
        TVirtualScreen Screen(Case.Screen);
        TEnvironmentSetting Display("DISPLAY", Screen.DisplayName().c_str());
        TEnvironmentSetting Scale("QT_SCALE_FACTOR", Case.ScaleFactor);
        XClient::TRunningProgram Run;
        XClient::TDisplay& X = Run.Display;
        std::optional<TChild> WindowManager;
        if (Case.WindowManager) {
            WindowManager.emplace(std::vector<std::string>{"openbox"});
            ASSERT_TRUE(X.WaitForWindow("Openbox", 0, 30s)) << "openbox did not start";
        }
        ASSERT_TRUE(Run.Start());
        const auto Visualizer = &Run.Visualizer;
        const auto Control = &Run.Control;

        if (Case.Visualizer) {
            EXPECT_TRUE(XClient::WaitUntil(
                [&] { return X.Geometry(*Visualizer) == *Case.Visualizer; }, 60s))
                << Text(X.Geometry(*Visualizer));
        }
        if (Case.Control) {
            EXPECT_TRUE(
                XClient::WaitUntil([&] { return X.Geometry(*Control) == *Case.Control; }, 60s))
                << Text(X.Geometry(*Control));
        }
        // Wholly on the screen, frames included, once the window manager has framed them.
        for (const XClient::TWindow Window : {*Visualizer, *Control})
            EXPECT_TRUE(XClient::WaitUntil(
                [&] { return Inside(X.FrameGeometry(Window), Case.Width, Case.Height); }, 60s))
                << Text(X.FrameGeometry(Window));
        const XClient::TRect Drawing = X.Geometry(*Visualizer);
        EXPECT_EQ(Drawing.Width, Drawing.Height) << "the visualizer is not square";
        EXPECT_EQ(X.Geometry(*Control).Width, 617 * Case.Scale);
        EXPECT_EQ(X.Geometry(*Control).Height, 304 * Case.Scale);

        // "Create" makes a ball, and "Info last Bol" shows its values.
        const auto LastBall = [&] {
            return PixelsOf(X.Grab(*Control), Case.Scale, 488, 8, 121, 177);
        };
        const int CreateX = 456 * Case.Scale;
        const int CreateY = 148 * Case.Scale;
        // Where the screen is too small for both side by side, the visualizer, in front,
        // covers "Create": a person brings the control window forward first. The program
        // brings the visualizer in front once its event loop runs, which may come later:
        // the control window is raised again until it stays in front.
        const auto ControlInFront = [&] {
            return X.Uncovered(*Control, CreateX, CreateY) &&
                   X.Uncovered(*Control, 488 * Case.Scale, 8 * Case.Scale);
        };
        int InFrontPolls = 0;
        ASSERT_TRUE(XClient::WaitUntil(
            [&] {
                InFrontPolls = ControlInFront() ? InFrontPolls + 1 : 0;
                if (InFrontPolls == 0)
                    X.Raise(*Control);
                return InFrontPolls >= 2;
            },
            60s))
            << "the control window cannot be brought in front";
        const auto Before = LastBall();
        X.Click(*Control, CreateX, CreateY);
        EXPECT_TRUE(XClient::WaitUntil([&] { return LastBall() != Before; }, 60s))
            << "the click on \"Create\" changed nothing";

        X.Close(*Control);
        EXPECT_EQ(Run.Program().WaitForExit(30s), 0);
    }
}

}  // namespace
