// A worker thread with a GL context of its own (Mesa's surfaceless EGL, a framebuffer
// object of the view's size) that draws runs of spheres as the visualizer's context would
// and reads their colour and depth back. No Qt.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BallSphere.h"
#include "EglFramebuffer.h"
#include "GlBinding.h"
#include "SphereMesh.h"
#include "ViewDrawing.h"

namespace FastDrawing {

// A ball's sphere as the frame pass handed it over, with the mesh the window's sphere
// drawing would replay for it (null: GLU draws it).
struct TSphereRecord {
    TSphere Sphere;
    const SphereMesh::TMesh* Mesh;
};

// What the visualizer's context has switched on that the balls' pixels depend on.
struct TLighting {
    bool Lighting = true;
    bool Light0 = true;
    bool ColourMaterial = true;
};

// One run of a frame: its spheres in order, drawn into a framebuffer of Width x Height
// under the frame's camera.
struct TRunFrame {
    int Width;
    int Height;
    View::TViewAngles Angles;
    TLighting Lighting;
    const TSphereRecord* Spheres;
    std::size_t Count;
};

class TRunWorker {
public:
    // The thread started and its context made (of one pixel, until the first run).
    // Throws Offscreen::EOffscreenError when there can be no such context.
    TRunWorker();
    ~TRunWorker();
    TRunWorker(const TRunWorker&) = delete;
    TRunWorker& operator=(const TRunWorker&) = delete;

    // Starts drawing a run; Wait before reading its images.
    void StartRun(const TRunFrame& Frame);
    // Starts Job on the worker's thread (the worker's images stay as they are).
    void Start(std::function<void()> Job);
    // Waits for what was started; rethrows what it threw.
    void Wait();

    // The last run's images, bottom row first, and the normal it left current (none when
    // no sphere of it set one).
    const std::uint8_t* Colour() const { return RunColour.data(); }
    const float* Depth() const { return RunDepth.data(); }
    bool LeftNormal() const { return NormalLeft; }
    const GlBinding::GLfloat* Normal() const { return LastNormal; }

private:
    void Loop();
    void Fit(int Width, int Height);
    void DrawRun(const TRunFrame& Frame);
    void DrawOne(const TSphereRecord& Record);

    // Touched only on the worker's thread while a job runs.
    std::unique_ptr<Offscreen::TEglFramebuffer> Framebuffer;
    GlBinding::TGlApi Calls{};
    GLUquadric* Quadric = nullptr;
    std::vector<std::uint8_t> RunColour;
    std::vector<float> RunDepth;
    bool NormalLeft = false;
    GlBinding::GLfloat LastNormal[3] = {0, 0, 0};

    std::mutex Lock;
    std::condition_variable Changed;
    std::function<void()> Job;  // the job to run; empty when none waits
    bool Busy = false;
    bool Stopping = false;
    std::exception_ptr Failure;
    std::thread Thread;
};

}  // namespace FastDrawing
