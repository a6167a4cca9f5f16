#include "Unit1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <functional>

#include "BallEditor.h"
#include "BallEngine.h"
#include "BallSphere.h"
#include "DrawableSize.h"
#include "FastDrawer.h"
#include "GlBinding.h"
#include "LongFrame.h"
#include "ScreenFit.h"
#include "Shell.h"
#include "SizeLimitKeeper.h"
#include "StudyMenu.h"
#include "StudyTools.h"
#include "Timeline.h"
#include "ViewDrawing.h"
#include "WorldUndo.h"
#include "ui_Unit1.h"

double RotX = 0;
double RotY = 0;
double RotZ = 0;
TForm1* Form1 = nullptr;

namespace {

// Double-buffered RGBA 8-8-8-8 with a 24-bit depth buffer and no stencil. No version is
// asked for: with 3.3 or higher Mesa hands out a core profile, where none of the
// fixed-function calls exist.
QSurfaceFormat WindowFormat() {
    QSurfaceFormat Format;
    Format.setRenderableType(QSurfaceFormat::OpenGL);
    Format.setProfile(QSurfaceFormat::CompatibilityProfile);
    Format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    Format.setRedBufferSize(8);
    Format.setGreenBufferSize(8);
    Format.setBlueBufferSize(8);
    Format.setAlphaBufferSize(8);
    Format.setDepthBufferSize(24);
    Format.setStencilBufferSize(0);
    return Format;
}

// The context's own entry point, or the GL library's where the window system hands out
// only extension functions.
void* ResolveFromCurrentContext(const char* Name) {
    QOpenGLContext* Context = QOpenGLContext::currentContext();
    if (Context == nullptr) {
        return nullptr;
    }
    if (void* Address = reinterpret_cast<void*>(Context->getProcAddress(Name))) {
        return Address;
    }
    return GlBinding::GlLibrarySymbol(Name);
}

}  // namespace

TForm1::TForm1(QWidget* Parent)
    : QOpenGLWidget(Parent),
      Timer1(new TTimer(25, true, this)),
      Timer2(new TTimer(60000, false, this)),
      Layout(new Ui::TForm1),
      SizeKeeper(new TSizeLimitKeeper),
      SizeGuard(new TDrawableSizeGuard(this, SizeKeeper)) {
    // The frame pass draws each ball as this window's sphere.
    BallEngine::SetBallDrawer(DrawBallSphere);
    Layout->setupUi(this);
    Image1 = Layout->Image1;
    Image2 = Layout->Image2;
    Image3 = Layout->Image3;
    Shell::PlaceOnScreen(this, QPoint(198, 141), Shell::TFit::MoveShrinkSquare);
    setFormat(WindowFormat());
    // Each frame draws over the last one; Qt must not clear the image before painting.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    setFocusPolicy(Qt::StrongFocus);
    QCoreApplication::instance()->installNativeEventFilter(SizeGuard);
    StudyTools = new Study::TStudyTools(this, StudyHooks());
    connect(StudyTools, &Study::TStudyTools::StepRequested, this,
            [this] { Shell::Guarded([this] { Render(); }); });
    ContextMenu = new QMenu(this);
    Study::AddStudyEntries(ContextMenu, StudyTools);
    connect(StudyTools, &Study::TStudyTools::PausedChanged, this, [](bool Paused) {
        if (!Paused) {
            LongFrame::WorldResumed();
        }
    });
    LongFrame::SetViewActions({[this] { SetPaused(true); }, [this] { DrawFrame(false); },
                               [] { View::DrawCrossAndBox(); }, [this] { DrawBallsDirectly(); }});
    connect(StudyTools, &Study::TStudyTools::BackRequested, this, [this] {
        Shell::Guarded([this] { ShowRecordedFrame(History::ProgramHistory().Frame() - 1); });
    });
    connect(StudyTools, &Study::TStudyTools::FirstRequested, this, [this] {
        Shell::Guarded([this] { ShowRecordedFrame(History::ProgramHistory().First()); });
    });
    connect(StudyTools, &Study::TStudyTools::BallMoved, this,
            [] { History::ProgramHistory().NoteChange(); });
    connect(StudyTools, &Study::TStudyTools::DragStarting, this, [this] {
        Shell::Guarded([this] { BeforeDrag = std::make_unique<History::TMoment>(History::Now()); });
    });
    connect(StudyTools, &Study::TStudyTools::DragEnded, this, [this] {
        Shell::Guarded([this] {
            if (BeforeDrag != nullptr) {
                History::RecordChangeSince(QStringLiteral("Drag ball"), std::move(*BeforeDrag));
                BeforeDrag.reset();
            }
        });
    });
    connect(StudyTools, &Study::TStudyTools::EditRequested, this,
            [this] { Shell::Guarded([this] { EditSelectedBall(); }); });
    History::InstallUndoKeys(this);

    connect(Timer1, &TTimer::OnTimer, this, [this] { Shell::Guarded([this] { Timer1Timer(); }); });
    // Queued: the result box opens after the timer's own slot has returned, so the timer
    // can fire again (and open a second box) while the first is open. Never inside a
    // frame: it waits for the frame's end.
    connect(
        Timer2, &TTimer::OnTimer, this,
        [this] { LongFrame::AfterFrame([this] { Shell::Guarded([this] { Timer2Timer(); }); }); },
        Qt::QueuedConnection);
    connect(Image1, &TClickZone::OnClick, this,
            [this] { Shell::Guarded([this] { Image1Click(); }); });
    connect(Image2, &TClickZone::OnClick, this,
            [this] { Shell::Guarded([this] { Image2Click(); }); });
    connect(Image3, &TClickZone::OnClick, this,
            [this] { Shell::Guarded([this] { Image3Click(); }); });

    Shell::Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    LongFrame::SetViewActions({});
    if (context() != nullptr) {
        disconnect(context(), nullptr, this, nullptr);
    }
    Timer1->SetEnabled(false);
    Timer2->SetEnabled(false);
    Shell::Guarded([this] { FormDestroy(); });
    QCoreApplication::instance()->removeNativeEventFilter(SizeGuard);
    delete SizeGuard;
    delete SizeKeeper;
    delete Layout;
}

int TForm1::ClientWidth() const {
    return static_cast<int>(width() * devicePixelRatio());
}

int TForm1::ClientHeight() const {
    return static_cast<int>(height() * devicePixelRatio());
}

bool TForm1::MakeContextCurrent() {
    if (!ContextReady) {
        return false;
    }
    makeCurrent();
    return QOpenGLContext::currentContext() == context();
}

// Runs DrawCalls with GL reaching the window's context, or nothing at all when that
// context is not current: the rest of the handler (the world's step) still runs.
template <typename Draw>
void TForm1::WithContext(Draw&& DrawCalls) {
    if (MakeContextCurrent()) {
        DrawCalls();
        return;
    }
    GlBinding::TStubScope NoContext;
    DrawCalls();
}

// The steps that need no context. The context comes with the first show (initializeGL).
void TForm1::FormCreate() {
    GlLibraryLoaded = GlBinding::LoadLibraries();
    if (!GlLibraryLoaded) {
        Shell::TerminateRequest();
        return;
    }
    BallEngine::ResetBallList();
    RotX = 0;
    RotY = 0;
    RotZ = 0;
}

void TForm1::initializeGL() {
    Shell::Guarded([this] {
        if (!GlLibraryLoaded) {
            return;  // the program is ending; GL stays unreachable
        }
        GlBinding::LoadLibraries();  // puts the GLU entries back after a released context
        GlBinding::BindGlFunctions(ResolveFromCurrentContext);
        ContextReady = true;
        // Qt makes a new context when the window moves to another native window; the old
        // one is released first.
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
                [this] { Shell::Guarded([this] { FormDestroy(); }); });
        SetupGL();
        setMaximumSize(LargestDrawableSize() / devicePixelRatio());
        SizeKeeper->Watch(static_cast<std::uint32_t>(internalWinId()));
    });
}

void TForm1::SetupGL() {
    View::SetupRenderState();
}

void TForm1::resizeGL(int, int) {
    Shell::Guarded([this] { FormResize(); });
}

void TForm1::FormResize() {
    WithContext([this] {
        using namespace GlBinding;
        const int Width = ClientWidth();
        const int Height = ClientHeight();
        Gl.glViewport(0, 0, Width, Height);
        Gl.glMatrixMode(GL_PROJECTION);
        Gl.glLoadIdentity();
        Gl.glOrtho(0.0, Width, Height, 0.0, -20.0, 20.0);
        Gl.glMatrixMode(GL_MODELVIEW);
        Gl.glLoadIdentity();
    });
    bool Done = false;
    IdleHandler(this, Done);
}

void TForm1::IdleHandler(QObject*, bool&) {}

// Qt deletes the context itself; from here on no GL call reaches it.
void TForm1::FormDestroy() {
    if (!ContextReady) {
        return;
    }
    ContextReady = false;
    GlBinding::ResetToStubs();
    doneCurrent();
}

void TForm1::Timer1Timer() {
    // A tick that a message box opened inside a long frame takes is skipped: the frame is
    // still running. So is a tick that comes before the input held during a long frame
    // has been delivered.
    if (LongFrame::InFrame() || LongFrame::InputWaiting()) {
        return;
    }
    if (StudyTools->Paused()) {
        DrawFrame(false);
        return;
    }
    Render();
}

void TForm1::Render() {
    History::TTimeline& Timeline = History::ProgramHistory();
    Timeline.TakeChanges();
    if (Timeline.AtEnd()) {
        RenderNewFrame();
        return;
    }
    // A recorded frame is drawn as it was computed, and not counted again.
    Timeline.ReplayForward([this] { return DrawFrame(true); });
}

void TForm1::RenderNewFrame() {
    History::TTimeline& Timeline = History::ProgramHistory();
    const auto Start = std::chrono::steady_clock::now();
    Timeline.PassStarts();
    if (!DrawFrame(true)) {
        return;
    }
    // A ball held by the mouse is put back under it after the pass: a change.
    if (StudyTools->HeldBall() != nullptr) {
        Timeline.NoteChange();
    }
    Timeline.PassEnded(std::chrono::steady_clock::now() - Start);
    History::DropRedo();
    emit WorldAdvanced();
}

void TForm1::EditSelectedBall() {
    BallEngine::TBall* Ball = StudyTools->SelectedBall();
    if (Ball == nullptr) {
        return;
    }
    TBallEditor Editor(this, PlaceOf(Ball), TBallValues::Of(*Ball));
    // The world goes on while the dialog is open; the ball may leave the list meanwhile.
    if (Editor.exec() != QDialog::Accepted || StudyTools->SelectedBall() != Ball) {
        return;
    }
    EditBall(Ball, Editor.Values());
}

void TForm1::ShowRecordedFrame(std::int64_t Frame) {
    if (LongFrame::InFrame()) {
        return;
    }
    History::ProgramHistory().GoTo(Frame);
    DrawFrame(false);
}

void TForm1::SetFrameTap(std::function<void(int Width, int Height)> Tap) {
    FrameTap = std::move(Tap);
}

void TForm1::SetPaused(bool Paused) {
    StudyTools->SetPaused(Paused);
}

bool TForm1::IsOnScreen() const {
    return isVisible() && !isMinimized() && windowHandle() != nullptr &&
           windowHandle()->isExposed();
}

// One frame; with Advance the world takes its step in the same walk, without it the balls
// are drawn where they are. A window that is not on screen draws to the stubs: the world
// still steps. Returns whether the world has advanced: a long frame that the user
// abandons leaves it as it was.
bool TForm1::DrawFrame(bool Advance) {
    bool Advanced = false;
    auto Frame = [this, Advance, &Advanced] {
        View::DrawView(ClientWidth(), ClientHeight(), Angles(), [this, Advance, &Advanced] {
            DrawBalls([this, Advance, &Advanced] {
                if (Advance) {
                    StudyTools->PassStarts();
                    Advanced = LongFrame::RunFramePass(this);
                    StudyTools->PassEnded();
                } else {
                    LongFrame::RunRedraw(this);
                }
            });
        });
        StudyTools->DrawOverlays();
    };
    if (!IsOnScreen()) {
        GlBinding::TStubScope Hidden;
        Frame();
        return Advanced;
    }
    WithContext(Frame);
    if (Advanced && FrameTap && MakeContextCurrent()) {
        FrameTap(ClientWidth(), ClientHeight());
    }
    // Presents the frame: the widget's paint draws nothing and shows the image as it is.
    update();
    StudyTools->FrameDrawn();
    return Advanced;
}

// The balls of a frame drawn into the window's context: by the worker contexts when the
// fast drawing is on and GL reaches the context, else by the pass itself.
void TForm1::DrawBalls(const std::function<void()>& BallPass) {
    const bool Drawing =
        IsOnScreen() && ContextReady && QOpenGLContext::currentContext() == context();
    if (FastDrawer == nullptr || !Drawing) {
        BallPass();
        return;
    }
    try {
        FastDrawer->DrawBalls(ClientWidth(), ClientHeight(), Angles(), BallPass);
    } catch (const Offscreen::EOffscreenError& Failure) {
        StopFastDrawing(Failure.what());
    }
}

// The balls as they are, into the shown image while a long frame goes on.
void TForm1::DrawBallsDirectly() {
    if (FastDrawer != nullptr) {
        FastDrawer->DrawDirectly([] { BallEngine::DrawBalls(); });
        return;
    }
    BallEngine::DrawBalls();
}

bool TForm1::SetFastDrawing(bool Fast, int Workers) {
    if (!Fast) {
        FastDrawer.reset();
        return true;
    }
    if (FastDrawer != nullptr && (Workers == 0 || FastDrawer->Workers() == Workers)) {
        return true;
    }
    FastDrawer.reset();
    try {
        FastDrawer = std::make_unique<FastDrawing::TFastDrawer>(
            Workers > 0 ? Workers : FastDrawing::DefaultWorkers(), GlBinding::GlLibrarySymbol);
    } catch (const Offscreen::EOffscreenError& Failure) {
        StopFastDrawing(Failure.what());
        return false;
    }
    return true;
}

int TForm1::FastDrawingWorkers() const {
    return FastDrawer != nullptr ? FastDrawer->Workers() : 0;
}

void TForm1::StopFastDrawing(const char* Reason) {
    FastDrawer.reset();
    if (!FastFailureReported) {
        FastFailureReported = true;
        std::fprintf(stderr, "ballbox: --drawing fast: %s; the balls are drawn as usual.\n",
                     Reason);
    }
}

// What the study tools read from the window: the length of a step and the frame's camera.
Study::TViewHooks TForm1::StudyHooks() {
    Study::TViewHooks Hooks;
    Hooks.StepInterval = [this] { return Timer1->Interval(); };
    Hooks.WithFrameCamera = [this](const std::function<void()>& Read) {
        WithContext([&] {
            View::LoadFrameCamera(ClientWidth(), ClientHeight(), Angles());
            Read();
        });
    };
    return Hooks;
}

View::TViewAngles TForm1::Angles() {
    return {RotX, RotY, RotZ};
}

void TForm1::paintGL() {}

void TForm1::paintEvent(QPaintEvent* Event) {
    QOpenGLWidget::paintEvent(Event);
    if (!ContextReady && GlLibraryLoaded) {
        ReportMissingContext();
    }
}

void TForm1::ReportMissingContext() {
    if (MissingContextReported) {
        return;
    }
    MissingContextReported = true;
    // Reported from the event loop, not from inside the paint that found it out.
    QMetaObject::invokeMethod(
        this,
        [] {
            Shell::ReportError(QStringLiteral(
                "No OpenGL rendering context could be made for the visualizer window; the "
                "balls move but cannot be drawn"));
        },
        Qt::QueuedConnection);
}

void TForm1::AddMenuEntries(const QList<QAction*>& Entries) {
    ContextMenu->addSeparator();
    ContextMenu->addActions(Entries);
}

void TForm1::contextMenuEvent(QContextMenuEvent* Event) {
    // Not while the left button is down: the menu would take its release, and with it
    // the end of a ball's drag or of a click on a zone.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) || StudyTools->HeldBall() != nullptr) {
        return;
    }
    ContextMenu->popup(Event->globalPos());
}

void TForm1::closeEvent(QCloseEvent*) {
    Shell::TerminateRequest();
}

void TForm1::Timer2Timer() {
    Shell::ShowInformationBox(Shell::IntToText(BallEngine::CollisionCount));
    BallEngine::CollisionCount = 0;
    Timer2->SetEnabled(false);
}

void TForm1::Image1Click() {
    WithContext([] { View::SetLighting(true); });
}

void TForm1::Image2Click() {
    WithContext([] { View::SetLighting(false); });
}

// A measurement counts the contacts of its own minute. A click while one runs (or while
// its result is shown) changes nothing.
void TForm1::Image3Click() {
    if (Timer2->Enabled()) {
        return;
    }
    BallEngine::CollisionCount = 0;
    Timer2->SetEnabled(true);
}
