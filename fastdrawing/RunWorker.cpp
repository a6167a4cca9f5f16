/*
 * Keeps one thread that carries out one job at a time and owns the GL context, so creating the
 * context, drawing and reading back all happen there. A caller hands work over through Start or
 * StartRun and collects its end, or its exception, with Wait; Busy, guarded by Lock, marks the
 * handover in both directions. A drawing job fits the framebuffer, sets lighting and camera, draws
 * the spheres and copies the results into members the caller may read once Wait has returned.
 */
#include "RunWorker.h"

#include <dlfcn.h>

#include <utility>

#include "SphereArrays.h"

namespace FastDrawing {

namespace {

using namespace GlBinding;

// A normal no sphere leaves current: GLU's normals have length 1.
constexpr GLfloat Unset[3] = {0, 0, 2};

void Switch(const TGlApi& Calls, GLenum Capability, bool On) {
    (On ? Calls.glEnable : Calls.glDisable)(Capability);
}

}  // namespace

// Thread is the last member declared, so the lock, the condition and the flags exist before Loop
// touches them.
TRunWorker::TRunWorker() : Thread([this] { Loop(); }) {
    Start([this] { Fit(1, 1); });
    try {
        // A constructor that throws runs no destructor for its object, and destroying a joinable
        // std::thread terminates the program, so the thread is stopped and joined here first.
        Wait();
    } catch (...) {
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Stopping = true;
        }
        Changed.notify_all();
        Thread.join();
        throw;
    }
}

TRunWorker::~TRunWorker() {
    {
        std::unique_lock<std::mutex> Guard(Lock);
        // Loop tests Stopping before it takes a job, so stopping earlier could drop a job that was
        // started but not yet taken.
        Changed.wait(Guard, [this] { return !Busy; });
        Stopping = true;
    }
    Changed.notify_all();
    Thread.join();
}

void TRunWorker::Start(std::function<void()> Next) {
    {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait(Guard, [this] { return !Busy; });
        Job = std::move(Next);
        Busy = true;
        Failure = nullptr;
    }
    Changed.notify_all();
}

void TRunWorker::StartRun(const TRunFrame& Frame) {
    // Frame is copied into the job, but its Spheres pointer still refers to the caller's array,
    // which must live unchanged until the job ends.
    Start([this, Frame] { DrawRun(Frame); });
}

void TRunWorker::Wait() {
    std::unique_lock<std::mutex> Guard(Lock);
    Changed.wait(Guard, [this] { return !Busy; });
    if (Failure) {
        // The exchange clears Failure, so a second Wait does not throw the same exception again.
        std::rethrow_exception(std::exchange(Failure, nullptr));
    }
}

// Runs each job as it comes; the context is made and deleted on this thread.
void TRunWorker::Loop() {
    for (;;) {
        std::function<void()> Next;
        {
            std::unique_lock<std::mutex> Guard(Lock);
            Changed.wait(Guard, [this] { return Stopping || Busy; });
            if (Stopping) {
                break;
            }
            // The job is taken under the lock but runs outside it; Busy stays true meanwhile,
            // which holds back the next Start.
            Next = std::move(Job);
        }
        std::exception_ptr Thrown;
        try {
            Next();
        } catch (...) {
            Thrown = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> Guard(Lock);
            Failure = Thrown;
            Busy = false;
        }
        Changed.notify_all();
    }
    if (Quadric != nullptr) {
        // The table has no entry for gluDeleteQuadric; the global lookup can find it because
        // LoadLibraries opens GLU with RTLD_GLOBAL.
        if (auto Delete =
                reinterpret_cast<void (*)(GLUquadric*)>(dlsym(RTLD_DEFAULT, "gluDeleteQuadric"))) {
            Delete(Quadric);
        }
    }
    Framebuffer.reset();
}

// A context of Width x Height with the visualizer's render state; a new one when the size
// changes.
void TRunWorker::Fit(int Width, int Height) {
    if (Framebuffer != nullptr && Framebuffer->Width() == Width &&
        Framebuffer->Height() == Height) {
        return;
    }
    // If making the new framebuffer throws, the pointer stays null and the next Fit tries again.
    Framebuffer.reset();
    Framebuffer = std::make_unique<Offscreen::TEglFramebuffer>(Width, Height);
    Calls = TableFor(Offscreen::TEglFramebuffer::Resolve);
    View::SetupRenderState(Calls);
    if (Quadric == nullptr) {
        Quadric = Calls.gluNewQuadric();
    }
    const auto Pixels = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    RunColour.assign(4 * Pixels, 0);
    RunDepth.assign(Pixels, 0.0f);
}

void TRunWorker::DrawRun(const TRunFrame& Frame) {
    Fit(Frame.Width, Frame.Height);
    Switch(Calls, GL_LIGHTING, Frame.Lighting.Lighting);
    Switch(Calls, GL_LIGHT0, Frame.Lighting.Light0);
    Switch(Calls, GL_COLOR_MATERIAL, Frame.Lighting.ColourMaterial);
    Calls.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    View::LoadFrameCamera(Frame.Width, Frame.Height, Frame.Angles, Calls);
    Calls.glNormal3f(Unset[0], Unset[1], Unset[2]);
    for (std::size_t Index = 0; Index < Frame.Count; ++Index) {
        DrawOne(Frame.Spheres[Index]);
    }
    GLdouble Normal[4] = {0, 0, 0, 0};
    Calls.glGetDoublev(GL_CURRENT_NORMAL, Normal);
    for (int Axis = 0; Axis < 3; ++Axis) {
        LastNormal[Axis] = static_cast<GLfloat>(Normal[Axis]);
    }
    // The normal set before the spheres has length 2, so reading back anything other than (0, 0,
    // 2) means a sphere set one.
    NormalLeft =
        LastNormal[0] != Unset[0] || LastNormal[1] != Unset[1] || LastNormal[2] != Unset[2];
    Framebuffer->ReadColour(RunColour.data());
    Framebuffer->ReadDepth(RunDepth.data());
}

// The calls of the window's sphere (see DrawSphere and SphereArrays::Sphere).
void TRunWorker::DrawOne(const TSphereRecord& Record) {
    const TSphere& Sphere = Record.Sphere;
    Calls.glPushMatrix();
    Calls.glTranslatef(Sphere.X, Sphere.Y, 0.0f);
    Calls.glColor3f(Sphere.Red, Sphere.Green, Sphere.Blue);
    if (Record.Mesh != nullptr) {
        SphereArrays::Replay(Calls, *Record.Mesh);
    } else if (Quadric != nullptr) {
        Calls.gluQuadricDrawStyle(Quadric, Sphere.Wire ? GLU_LINE : GLU_FILL);
        Calls.gluQuadricNormals(Quadric, GLU_SMOOTH);
        Calls.gluSphere(Quadric, Sphere.Radius, Sphere.Polygons, Sphere.Polygons);
    }
    Calls.glPopMatrix();
}

}  // namespace FastDrawing
