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
#include <vector>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

// An Xvfb server with one screen of the given size ("1600x1000"), ended with the object.
class TVirtualScreen {
public:
    explicit TVirtualScreen(const std::string& Size) {
        int Pipe[2];
        if (pipe(Pipe) != 0)
            throw std::runtime_error("no pipe for Xvfb");
        const std::string Screen = Size + "x24";
        const std::string DisplayFd = std::to_string(Pipe[1]);
        Server = fork();
        if (Server == 0) {
            close(Pipe[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", DisplayFd.c_str(), "-screen", "0", Screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Pipe[1]);
        char Number[16] = {};
        const ssize_t Read = read(Pipe[0], Number, sizeof Number - 1);
        close(Pipe[0]);
        if (Server < 0 || Read <= 0)
            throw std::runtime_error("Xvfb did not start");
        std::string Text(Number);
        Text.erase(Text.find_last_not_of("\n") + 1);
        Name = ":" + Text;
    }
    ~TVirtualScreen() {
        kill(Server, SIGTERM);
        waitpid(Server, nullptr, 0);
    }
    TVirtualScreen(const TVirtualScreen&) = delete;
    TVirtualScreen& operator=(const TVirtualScreen&) = delete;

    const std::string& DisplayName() const { return Name; }

private:
    pid_t Server = -1;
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
    XClient::TRect Visualizer;  // in screen pixels
    XClient::TRect Control;
};

TEST(ProgramOnScreens, BothWindowsOpenWhollyOnTheScreenAndCreateTakesAClick) {
    const TScreenCase Cases[] = {
        // Room for both: the designed places.
        {"1280x1024", 1280, 1024, nullptr, 1, {198, 141, 600, 600}, {434, 370, 617, 304}},
        // The control window would run off the right edge.
        {"1024x768", 1024, 768, nullptr, 1, {198, 141, 600, 600}, {407, 370, 617, 304}},
        // 800 x 500 in the windows' units: both move, the visualizer shrinks to a square.
        {"1600x1000", 1600, 1000, "2", 2, {396, 0, 1000, 1000}, {366, 392, 1234, 608}},
    };
    for (const TScreenCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Screen) + " scale " + std::to_string(Case.Scale));
        QTemporaryDir Folder;
        ASSERT_TRUE(Folder.isValid());
        TVirtualScreen Screen(Case.Screen);
        TEnvironmentSetting Display("DISPLAY", Screen.DisplayName().c_str());
        TEnvironmentSetting Scale("QT_SCALE_FACTOR", Case.ScaleFactor);
        XClient::TDisplay X;
        XClient::TProgram Program = XClient::TProgram::Start(Folder.path().toStdString());
        const auto Visualizer = X.WaitForWindow("Визуализатор", Program.Pid(), 30s);
        const auto Control = X.WaitForWindow("Управляющее окно", Program.Pid(), 30s);
        ASSERT_TRUE(Visualizer && Control);

        EXPECT_TRUE(
            XClient::WaitUntil([&] { return X.Geometry(*Visualizer) == Case.Visualizer; }, 10s))
            << Text(X.Geometry(*Visualizer));
        EXPECT_TRUE(XClient::WaitUntil([&] { return X.Geometry(*Control) == Case.Control; }, 10s))
            << Text(X.Geometry(*Control));
        EXPECT_TRUE(Inside(X.Geometry(*Visualizer), Case.Width, Case.Height));
        EXPECT_TRUE(Inside(X.Geometry(*Control), Case.Width, Case.Height));

        // "Create" makes a ball, and "Info last Bol" shows its values.
        const auto LastBall = [&] {
            return PixelsOf(X.Grab(*Control), Case.Scale, 488, 8, 121, 177);
        };
        const auto Before = LastBall();
        X.Click(*Control, 456 * Case.Scale, 148 * Case.Scale);
        EXPECT_TRUE(XClient::WaitUntil([&] { return LastBall() != Before; }, 10s))
            << "the click on \"Create\" changed nothing";

        X.Close(*Control);
        EXPECT_EQ(Program.WaitForExit(30s), 0);
    }
}

}  // namespace
