// The balls of a frame drawn by several GL contexts on worker threads, each a contiguous
// run of the balls in list order into a framebuffer of its own, and the runs composed by
// depth into the visualizer's framebuffer: the same pixels, colour and depth, as the
// window's one context drawing every ball itself. A departure from the window's GL rules
// (GL 1.1 and GLU in one context on the GUI thread) that the user chooses with
// --drawing fast. No Qt.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "GlBinding.h"
#include "RunComposition.h"
#include "RunWorker.h"
#include "ViewDrawing.h"

namespace FastDrawing {

// The number of worker contexts when none is asked for.
int DefaultWorkers();

class TFastDrawer {
public:
    // Workers contexts made now, each on its thread; WindowResolve finds the entries of the
    // window's context. Throws Offscreen::EOffscreenError when a context cannot be made.
    TFastDrawer(int Workers, GlBinding::ProcResolver WindowResolve);
    ~TFastDrawer();
    TFastDrawer(const TFastDrawer&) = delete;
    TFastDrawer& operator=(const TFastDrawer&) = delete;

    // Runs BallPass (the frame pass or a redraw) with every sphere it draws recorded, then
    // draws the spheres on the workers and puts them into the current context's
    // framebuffer, which holds the frame's clear and camera. When a worker fails, the
    // recorded spheres are drawn in the current context as usual and the failure is
    // rethrown (Offscreen::EOffscreenError).
    void DrawBalls(int Width, int Height, const View::TViewAngles& Angles,
                   const std::function<void()>& BallPass);

    // Runs Draw with the spheres it draws going straight into the current context: what the
    // view shows while a long frame goes on.
    void DrawDirectly(const std::function<void()>& Draw);

    int Workers() const { return static_cast<int>(Pool.size()); }

private:
    void DrawRecorded(const std::vector<TSphereRecord>& Spheres, int Width, int Height,
                      const View::TViewAngles& Angles);
    void Compose(const std::vector<TRun>& Runs, int Width, int Height);
    void PutIntoWindow(int Width, int Height, const std::vector<TRun>& Runs);
    void WaitForAll(std::size_t Count);

    struct TWindowCalls;
    std::unique_ptr<TWindowCalls> Window;
    std::vector<std::unique_ptr<TRunWorker>> Pool;
    std::vector<TSphereRecord> Spare;  // the last frame's list, kept for its memory
    std::vector<std::uint8_t> Colour;  // the composed frame, bottom row first
    std::vector<float> Depth;
};

}  // namespace FastDrawing
