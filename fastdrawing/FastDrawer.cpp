#include "FastDrawer.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "BallEngine.h"
#include "SphereArrays.h"

namespace FastDrawing {

namespace {

using namespace GlBinding;

constexpr GLenum GlDepthComponent = 0x1902;
constexpr GLenum GlRgba = 0x1908;
constexpr GLenum GlUnsignedByte = 0x1401;
constexpr GLenum GlUnpackSwapBytes = 0x0CF0;
constexpr GLenum GlUnpackRowLength = 0x0CF2;
constexpr GLenum GlUnpackSkipRows = 0x0CF3;
constexpr GLenum GlUnpackSkipPixels = 0x0CF4;
constexpr GLenum GlUnpackAlignment = 0x0CF5;
constexpr GLbitfield GlCurrentBit = 0x0001;
constexpr GLbitfield GlColorBufferBit = 0x4000;
constexpr GLbitfield GlClientPixelStoreBit = 0x0001;

// The spheres of the frame under way; the engine's drawer is a plain function.
std::vector<TSphereRecord>* Recording = nullptr;

void RecordBall(const BallEngine::TBall& Ball) {
    const TSphere Sphere = TSphere::Of(Ball);
    const GLenum Style = Sphere.Wire ? GLU_LINE : GLU_FILL;
    Recording->push_back({Sphere, SphereArrays::ReplayedMesh(Style, Sphere.Radius, Sphere.Polygons,
                                                             Sphere.Polygons)});
}

// The engine draws through Drawer, into Spheres when it records, while it lives; both as
// they were afterwards, however the pass ends.
class TDrawerScope {
public:
    TDrawerScope(BallEngine::TBallDrawer Drawer, std::vector<TSphereRecord>* Spheres)
        : SavedDrawer(BallEngine::BallDrawerSet()), SavedRecording(Recording) {
        BallEngine::SetBallDrawer(Drawer);
        Recording = Spheres;
    }
    ~TDrawerScope() {
        BallEngine::SetBallDrawer(SavedDrawer);
        Recording = SavedRecording;
    }
    TDrawerScope(const TDrawerScope&) = delete;
    TDrawerScope& operator=(const TDrawerScope&) = delete;

private:
    BallEngine::TBallDrawer SavedDrawer;
    std::vector<TSphereRecord>* SavedRecording;
};

void DrawAsUsual(const BallEngine::TBall& Ball) {
    DrawSphere(TSphere::Of(Ball));
}

bool Enabled(GLenum Capability) {
    GLint On = 0;
    Gl.glGetIntegerv(Capability, &On);
    return On != 0;
}

}  // namespace

// The calls of the window's context beyond the GL table: the composed frame's colour and
// depth drawn into its framebuffer.
struct TFastDrawer::TWindowCalls {
    void (*glDrawPixels)(GLsizei, GLsizei, GLenum, GLenum, const void*) = nullptr;
    void (*glWindowPos2i)(GLint, GLint) = nullptr;
    void (*glColorMask)(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) = nullptr;
    void (*glPixelStorei)(GLenum, GLint) = nullptr;
    void (*glPushClientAttrib)(GLbitfield) = nullptr;
    void (*glPopClientAttrib)() = nullptr;

    explicit TWindowCalls(ProcResolver Resolve) {
        Take(glDrawPixels, "glDrawPixels", Resolve);
        Take(glWindowPos2i, "glWindowPos2i", Resolve);
        Take(glColorMask, "glColorMask", Resolve);
        Take(glPixelStorei, "glPixelStorei", Resolve);
        Take(glPushClientAttrib, "glPushClientAttrib", Resolve);
        Take(glPopClientAttrib, "glPopClientAttrib", Resolve);
    }

    bool Complete() const {
        return glDrawPixels && glWindowPos2i && glColorMask && glPixelStorei &&
               glPushClientAttrib && glPopClientAttrib;
    }

private:
    template <typename Function>
    static void Take(Function& Entry, const char* Name, ProcResolver Resolve) {
        Entry = reinterpret_cast<Function>(Resolve(Name));
    }
};

int DefaultWorkers() {
    const unsigned Cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(Cores / 2, 2u, 8u));
}

TFastDrawer::TFastDrawer(int Workers, ProcResolver WindowResolve)
    : Window(std::make_unique<TWindowCalls>(WindowResolve)) {
    if (!Window->Complete()) {
        throw Offscreen::EOffscreenError(
            "the window's OpenGL lacks glDrawPixels, glWindowPos2i or glColorMask");
    }
    for (int Index = 0; Index < std::max(Workers, 1); ++Index) {
        Pool.push_back(std::make_unique<TRunWorker>());
    }
}

TFastDrawer::~TFastDrawer() = default;

void TFastDrawer::DrawBalls(int Width, int Height, const View::TViewAngles& Angles,
                            const std::function<void()>& BallPass) {
    // A frame of its own even when a redraw runs inside the pass.
    std::vector<TSphereRecord> Spheres = std::exchange(Spare, {});
    Spheres.clear();
    {
        TDrawerScope Record(RecordBall, &Spheres);
        BallPass();
    }
    try {
        DrawRecorded(Spheres, Width, Height, Angles);
    } catch (...) {
        for (const TSphereRecord& Record : Spheres) {
            DrawSphere(Record.Sphere);
        }
        throw;
    }
    Spare = std::move(Spheres);
}

void TFastDrawer::DrawDirectly(const std::function<void()>& Draw) {
    TDrawerScope Directly(DrawAsUsual, nullptr);
    Draw();
}

void TFastDrawer::DrawRecorded(const std::vector<TSphereRecord>& Spheres, int Width, int Height,
                               const View::TViewAngles& Angles) {
    const std::vector<TRun> Runs = CutIntoRuns(Spheres.size(), Pool.size());
    if (Runs.empty()) {
        return;  // the cleared framebuffer is the frame
    }
    const TLighting Lighting{Enabled(GL_LIGHTING), Enabled(GL_LIGHT0), Enabled(GL_COLOR_MATERIAL)};
    for (std::size_t Index = 0; Index < Runs.size(); ++Index) {
        const TRun& Run = Runs[Index];
        Pool[Index]->StartRun(
            {Width, Height, Angles, Lighting, Spheres.data() + Run.First, Run.End - Run.First});
    }
    WaitForAll(Runs.size());
    Compose(Runs, Width, Height);
    PutIntoWindow(Width, Height, Runs);
}

// Each worker puts a band of rows together.
void TFastDrawer::Compose(const std::vector<TRun>& Runs, int Width, int Height) {
    const auto Pixels = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
    Colour.resize(4 * Pixels);
    Depth.resize(Pixels);
    std::vector<TRunImage> Images;
    for (std::size_t Index = 0; Index < Runs.size(); ++Index) {
        Images.push_back({Pool[Index]->Colour(), Pool[Index]->Depth()});
    }
    const std::size_t Bands = std::min(Pool.size(), static_cast<std::size_t>(Height));
    for (std::size_t Band = 0; Band < Bands; ++Band) {
        const int First = static_cast<int>(static_cast<std::size_t>(Height) * Band / Bands);
        const int End = static_cast<int>(static_cast<std::size_t>(Height) * (Band + 1) / Bands);
        Pool[Band]->Start([this, &Images, Width, First, End] {
            ComposeRows(Images, Width, First, End, Colour.data(), Depth.data());
        });
    }
    WaitForAll(Bands);
}

// The depth first, with colour writes off, through the depth test GL_LESS against the
// cleared buffer (which keeps 1 where no run drew); then the colour with the depth test
// off, so that it leaves the depth as it is. The GL state is put back, and the normal
// the last sphere left current is made current, as drawing the spheres here would have.
void TFastDrawer::PutIntoWindow(int Width, int Height, const std::vector<TRun>& Runs) {
    const TWindowCalls& Calls = *Window;
    Gl.glPushAttrib(GlCurrentBit | GL_ENABLE_BIT | GlColorBufferBit);
    Calls.glPushClientAttrib(GlClientPixelStoreBit);
    Calls.glPixelStorei(GlUnpackSwapBytes, 0);
    Calls.glPixelStorei(GlUnpackRowLength, 0);
    Calls.glPixelStorei(GlUnpackSkipRows, 0);
    Calls.glPixelStorei(GlUnpackSkipPixels, 0);
    Calls.glPixelStorei(GlUnpackAlignment, 4);
    Calls.glWindowPos2i(0, 0);
    Calls.glColorMask(0, 0, 0, 0);
    Calls.glDrawPixels(Width, Height, GlDepthComponent, GL_FLOAT, Depth.data());
    Calls.glColorMask(1, 1, 1, 1);
    Gl.glDisable(GL_DEPTH_TEST);
    Calls.glDrawPixels(Width, Height, GlRgba, GlUnsignedByte, Colour.data());
    Calls.glPopClientAttrib();
    Gl.glPopAttrib();
    for (std::size_t Index = Runs.size(); Index-- > 0;) {
        if (Pool[Index]->LeftNormal()) {
            const GLfloat* Normal = Pool[Index]->Normal();
            Gl.glNormal3f(Normal[0], Normal[1], Normal[2]);
            break;
        }
    }
}

// Waits for the first Count workers; the first failure is rethrown once all have ended.
void TFastDrawer::WaitForAll(std::size_t Count) {
    std::exception_ptr First;
    for (std::size_t Index = 0; Index < Count; ++Index) {
        try {
            Pool[Index]->Wait();
        } catch (...) {
            if (!First) {
                First = std::current_exception();
            }
        }
    }
    if (First) {
        std::rethrow_exception(First);
    }
}

}  // namespace FastDrawing
