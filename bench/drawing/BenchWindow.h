// The visualizer window of the window benchmarks: made, shown on the X display and
// waited for until its GL context exists.
#pragma once

#include <functional>
#include <string>

namespace BenchWindow {

// The whole of a window benchmark's main: the floating-point environment, the
// application, the window shown with its context (the renderer's name goes into the
// report), Ready, the benchmarks, and the window deleted. Returns the exit status.
int Main(int argc, char** argv, const std::function<void()>& Ready = {});

// Makes Form1 and shows it. False, after saying so on standard error, when it has no
// GL context 20 s later.
bool ShowVisualizer();

// Runs the event loop for Milliseconds.
void RunEventLoop(int Milliseconds);

// The renderer of the window's context, as GL names it.
std::string RendererName();

}  // namespace BenchWindow
