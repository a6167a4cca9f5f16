/*
 * Runs a window benchmark from start to exit: Main builds the application, ShowVisualizer sets the
 * global Form1 and pumps events until it has a GL context, and only then do RendererName, Ready
 * and the benchmarks run.
 */
#include "BenchWindow.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "Application.h"
#include "BallEngine.h"
#include "Shell.h"
#include "Unit1.h"

namespace BenchWindow {

bool ShowVisualizer() {
    Form1 = new TForm1();
    Form1->show();
    const QDeadlineTimer GiveUp(20000);
    // The deadline is checked between 50 ms rounds, so the wait can overrun 20 s by about one
    // round.
    while (!Form1->HasContext() && !GiveUp.hasExpired()) {
        RunEventLoop(50);
    }
    if (!Form1->HasContext()) {
        std::fprintf(stderr, "The visualizer window got no GL context.\n");
        return false;
    }
    return true;
}

void RunEventLoop(int Milliseconds) {
    QEventLoop Loop;
    // The quit is delivered from inside exec, so it cannot come too early, even at 0 ms.
    QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
    Loop.exec();
}

std::string RendererName() {
    Form1->makeCurrent();
    QOpenGLContext* Context = QOpenGLContext::currentContext();
    if (Context == nullptr) {
        return "none";
    }
    const auto* Name =
        reinterpret_cast<const char*>(Context->functions()->glGetString(GL_RENDERER));
    // A std::string must not be built from a null pointer.
    return Name != nullptr ? Name : "unknown";
}

int Main(int argc, char** argv, const std::function<void()>& Ready) {
    Shell::FixFloatingPointEnvironment();
    Shell::TApplication Application(argc, argv);
    Shell::Initialize();
    if (!ShowVisualizer()) {
        return 1;
    }
    benchmark::AddCustomContext("renderer", RendererName());
    if (Ready) {
        Ready();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BallEngine::ClearBalls();
    // Deleted here, while Application, a local of Main, still exists.
    delete Form1;
    Form1 = nullptr;
    return 0;
}

}  // namespace BenchWindow
