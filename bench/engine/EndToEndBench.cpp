// End to end: the visualizer window at its 600 x 600, 300 balls of 20 polygons, the
// frames drawn by Mesa's software renderer on the X display and the frame timer at its
// 25 ms. Frames per second with the indexed frame pass and with the plain pair loops,
// and with the spheres drawn by gluSphere and replayed from indexed vertex arrays, at 300,
// 1,000 and 3,000 balls.
//
// The window calls BallEngine::AdvanceAndDrawBalls; this program is linked with that
// call redirected to WrappedFramePass below (--wrap), which runs the chosen pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "BallEngine.h"
#include "BenchWindow.h"
#include "GlBinding.h"
#include "LiteralPass.h"
#include "SphereArrays.h"
#include "Unit1.h"
#include "Worlds.h"

namespace {

enum class TPass { Indexed, Literal };
TPass ChosenPass = TPass::Indexed;
double FramePassSeconds = 0;
double DrawingSeconds = 0;     // in the GL calls of the ball drawing, part of the frame pass
double DrawingCpuSeconds = 0;  // the same calls' time on the GUI thread's processor

int BallTotal = 300;
constexpr int WarmUpMs = 1000;
constexpr int MeasuredMs = 6000;

}  // namespace

extern "C" void __real__ZN10BallEngine19AdvanceAndDrawBallsEv();

extern "C" void __wrap__ZN10BallEngine19AdvanceAndDrawBallsEv() {
    const auto Start = std::chrono::steady_clock::now();
    if (ChosenPass == TPass::Indexed) {
        __real__ZN10BallEngine19AdvanceAndDrawBallsEv();
    } else {
        BallEngine::LiteralAdvanceAndDrawBalls();
    }
    FramePassSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

namespace {

// Balls of the control window's default radius spread over the box, random speeds,
// weights and colours, the initial parameters.
void MakeWorld() {
    Worlds::StartWith(Worlds::SpreadBalls(BallTotal, 20, 0.1, 0.05));
}

// Times the drawing calls made within the frame pass, through the GL table. Mesa does
// much of its work when a matrix call follows a sphere's vertices, so every entry the
// ball drawing uses is timed, not only gluSphere.
double ThreadSeconds() {
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + 1e-9 * static_cast<double>(Now.tv_nsec);
}

struct TGlTime {
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    double CpuStart = ThreadSeconds();
    ~TGlTime() {
        DrawingSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        DrawingCpuSeconds += ThreadSeconds() - CpuStart;
    }
};

GlBinding::TGlApi Library;

void TimedPush() {
    TGlTime Time;
    Library.glPushMatrix();
}
void TimedPop() {
    TGlTime Time;
    Library.glPopMatrix();
}
void TimedTranslate(GlBinding::GLfloat X, GlBinding::GLfloat Y, GlBinding::GLfloat Z) {
    TGlTime Time;
    Library.glTranslatef(X, Y, Z);
}
void TimedColor(GlBinding::GLfloat R, GlBinding::GLfloat G, GlBinding::GLfloat B) {
    TGlTime Time;
    Library.glColor3f(R, G, B);
}
void TimedStyle(GLUquadric* Quadric, GlBinding::GLenum Style) {
    TGlTime Time;
    Library.gluQuadricDrawStyle(Quadric, Style);
}
void TimedNormals(GLUquadric* Quadric, GlBinding::GLenum Normals) {
    TGlTime Time;
    Library.gluQuadricNormals(Quadric, Normals);
}
void TimedSphere(GLUquadric* Quadric, GlBinding::GLdouble Radius, GlBinding::GLint Slices,
                 GlBinding::GLint Stacks) {
    TGlTime Time;
    Library.gluSphere(Quadric, Radius, Slices, Stacks);
}

// Called once the window's context is made: its entries are bound by then.
void TimeTheBallDrawing() {
    using GlBinding::Gl;
    Library = Gl;
    Gl.glPushMatrix = TimedPush;
    Gl.glPopMatrix = TimedPop;
    Gl.glTranslatef = TimedTranslate;
    Gl.glColor3f = TimedColor;
    Gl.gluQuadricDrawStyle = TimedStyle;
    Gl.gluQuadricNormals = TimedNormals;
    Gl.gluSphere = TimedSphere;
}

void Frames(benchmark::State& State, TPass Pass, bool VertexArrays = true, int Balls = 300) {
    for (auto _ : State) {
        ChosenPass = Pass;
        SphereArrays::UseVertexArrays = VertexArrays;
        BallTotal = Balls;
        MakeWorld();
        int Ticks = 0;
        const QMetaObject::Connection Counting =
            QObject::connect(Form1->Timer1, &TTimer::OnTimer, [&Ticks] { ++Ticks; });
        BenchWindow::RunEventLoop(WarmUpMs);
        Ticks = 0;
        FramePassSeconds = 0;
        DrawingSeconds = 0;
        DrawingCpuSeconds = 0;
        const auto Start = std::chrono::steady_clock::now();
        BenchWindow::RunEventLoop(MeasuredMs);
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        QObject::disconnect(Counting);
        State.SetIterationTime(Seconds / Ticks);
        State.counters["fps"] = Ticks / Seconds;
        State.counters["frame_pass_ms"] = 1000 * FramePassSeconds / Ticks;
        State.counters["drawing_ms"] = 1000 * DrawingSeconds / Ticks;
        State.counters["drawing_cpu_ms"] = 1000 * DrawingCpuSeconds / Ticks;
        State.counters["simulation_ms"] = 1000 * (FramePassSeconds - DrawingSeconds) / Ticks;
    }
}

void BM_WindowIndexed(benchmark::State& State) {
    Frames(State, TPass::Indexed);
}
void BM_WindowLiteral(benchmark::State& State) {
    Frames(State, TPass::Literal);
}

// The indexed pass with each way of drawing the spheres; the argument is the ball count.
void BM_SpheresByGlu(benchmark::State& State) {
    Frames(State, TPass::Indexed, false, static_cast<int>(State.range(0)));
}
void BM_SpheresFromArrays(benchmark::State& State) {
    Frames(State, TPass::Indexed, true, static_cast<int>(State.range(0)));
}

BENCHMARK(BM_WindowIndexed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLiteral)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresByGlu)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpheresFromArrays)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchWindow::Main(argc, argv, [] {
        TimeTheBallDrawing();
        benchmark::AddCustomContext(
            "window", std::to_string(Form1->width()) + " x " + std::to_string(Form1->height()));
    });
}
