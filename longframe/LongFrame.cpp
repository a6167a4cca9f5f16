// A long frame runs on the GUI thread as any frame does. The engine calls the hook
// below every so often; past LongAfter it shows the notice and takes the pending events
// through the input filter, with timers held back, so that no handler of the program
// runs in the middle of the frame. The filter holds the input; when it has seen a way
// out the hook ends the pass and the world is put back from the copy taken before it.
// The held input is delivered from the event loop once the frame is over, and the
// filter goes on holding whatever comes until then, so that nothing overtakes it.
//
// The copy is taken before every frame: the state in the middle of a frame cannot give
// back the state before it, and the copy costs little beside the frame itself (see the
// frame pass benchmarks).
#include "LongFrame.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

#include "BallEngine.h"
#include "FrameHook.h"
#include "LongFrameFilter.h"
#include "LongFrameImage.h"
#include "LongFrameNotice.h"
#include "Shell.h"
#include "Snapshot.h"

namespace LongFrame {

TTuning Tuning;

namespace {

using TClock = std::chrono::steady_clock;

struct TFrame {
    QPointer<QOpenGLWidget> Visualizer;
    TClock::time_point Start;
    TClock::time_point NextLook;
    bool Long = false;
    bool Advancing = false;  // a frame pass, not a redraw
    // Whether the frame draws into the visualizer's context.
    bool HasContext = false;
    TInputFilter* Filter = nullptr;  // the filter that holds the input, once the frame is long
    TFrameImage Image;
};

TFrame* Running = nullptr;  // the frame being run, if any
// The filter of the long frames since the input was last delivered; a frame that turns
// long before then holds its input in the same one, after what it holds already. A child
// of the application, which deletes it should the program end first.
QPointer<TInputFilter> Holding;
// Whether the world is drawn anew once the held input has run: after an abandoned frame
// the image is half drawn.
bool RedrawAfterDelivery = false;
// A window closed during a long frame: the program is ending, and no frame runs while
// the window stays closed.
QPointer<QWidget> ClosedWindow;
QPointer<QOpenGLWidget> LastVisualizer;
bool PausedByEscape = false;
BallEngine::TWorldSnapshot BeforeFrame;
TNotice Notice;
TViewActions View;
std::vector<QPointer<QAbstractButton>> AllowedButtons;
std::vector<std::function<void()>> Deferred;

std::vector<QPointer<QWidget>> PolicedWindows(QWidget* Visualizer) {
    std::vector<QPointer<QWidget>> Windows;
    if (Visualizer != nullptr) {
        Windows.emplace_back(Visualizer->window());
    }
    for (const QPointer<QAbstractButton>& Button : AllowedButtons) {
        if (Button != nullptr) {
            Windows.emplace_back(Button->window());
        }
    }
    return Windows;
}

// The notice goes into the visualizer, or into another policed window that the user can
// see when the visualizer is hidden or minimized.
QWidget* NoticeOwner(QWidget* Visualizer) {
    for (const QPointer<QWidget>& Window : PolicedWindows(Visualizer)) {
        if (Window != nullptr && Window->isVisible() && !Window->isMinimized()) {
            return Visualizer != nullptr && Window == Visualizer->window() ? Visualizer
                                                                           : Window.data();
        }
    }
    return nullptr;
}

bool Closing() {
    return ClosedWindow != nullptr && !ClosedWindow->isVisible();
}

// Painting the notice or another window may make another context current, and the
// visualizer's own paint binds its shown buffer; the frame goes on in its own.
void BackToTheFrame(TFrame& Frame) {
    if (Frame.HasContext && Frame.Visualizer != nullptr &&
        QOpenGLContext::currentContext() != Frame.Visualizer->context()) {
        Frame.Visualizer->makeCurrent();
    }
    Frame.Image.Rebind();
}

// What the visualizer shows while the frame draws aside: the world as it now is.
void DrawSketch(const TFrame& Frame) {
    if (Frame.Advancing) {
        if (View.DrawBalls) {
            View.DrawBalls();
        } else {
            BallEngine::DrawBalls();
        }
    }
    if (View.DrawBox) {
        View.DrawBox();
    }
}

void BecomeLong(TFrame& Frame) {
    Frame.Long = true;
    Frame.Image.SetAside(Frame.Visualizer, [&Frame] { DrawSketch(Frame); });
    Notice.Show(NoticeOwner(Frame.Visualizer), NoticeText(), true);
    BackToTheFrame(Frame);
    if (Holding == nullptr) {
        Holding =
            new TInputFilter(PolicedWindows(Frame.Visualizer), AllowedButtons, Frame.Visualizer);
        Holding->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(Holding);
    }
    Holding->FrameStarts();
    Frame.Filter = Holding;
}

// Takes the pending events with timers held back: no frame tick and no timed handler
// runs inside the frame.
void LookAtInput(TFrame& Frame) {
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    BackToTheFrame(Frame);
}

void Hook() {
    TFrame& Frame = *Running;
    const TClock::time_point Now = TClock::now();
    if (!Frame.Long) {
        if (Now - Frame.Start < Tuning.LongAfter) {
            return;
        }
        BecomeLong(Frame);
        Frame.NextLook = Now;
    }
    if (Now < Frame.NextLook) {
        return;
    }
    LookAtInput(Frame);
    Frame.NextLook = TClock::now() + Tuning.EventsEvery;
    if (Frame.Filter->AbandonAsked()) {
        throw BallEngine::EFrameAbandoned();
    }
}

// After a long frame or redraw the notice goes, or says that Esc has paused the world.
void EndNotice() {
    if (PausedByEscape) {
        Notice.Show(NoticeOwner(LastVisualizer), PausedNoticeText(), false);
    } else {
        Notice.Hide();
    }
}

void Deliver(THeldInput& Input) {
    switch (Input.Kind) {
        case THeldInput::TKind::Deliver:
            if (Input.Receiver != nullptr) {
                QCoreApplication::sendEvent(Input.Receiver, Input.Event.get());
            }
            break;
        case THeldInput::TKind::Pause:
            if (View.Pause) {
                View.Pause();
            }
            PausedByEscape = true;
            EndNotice();
            break;
        case THeldInput::TKind::Close:
            if (auto* Window = qobject_cast<QWidget*>(Input.Receiver.data())) {
                ClosedWindow = Window;
                Window->close();
            }
            break;
    }
}

// Runs from the event loop after a long frame: the filter lets go, and what it held
// runs in the order given.
void DeliverHeld() {
    // Inside a later frame's look the input goes on waiting: that frame's end asks again.
    if (Holding == nullptr || Running != nullptr) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(Holding);
    std::vector<THeldInput> Held = Holding->TakeHeld();
    delete Holding;
    const bool Redraw = RedrawAfterDelivery;
    RedrawAfterDelivery = false;
    for (THeldInput& Input : Held) {
        if (Closing()) {
            return;
        }
        Shell::Guarded([&Input] { Deliver(Input); });
    }
    if (Redraw && !Closing() && View.Redraw) {
        Shell::Guarded(View.Redraw);
    }
}

// Ends the frame's hook and notice however the pass ends; a long frame's filter goes on
// holding input until that is delivered.
struct TFrameScope {
    TFrame Frame;
    TFrameScope(QOpenGLWidget* Visualizer, bool Advancing) {
        Frame.Visualizer = Visualizer;
        Frame.Advancing = Advancing;
        Frame.HasContext = Visualizer != nullptr && Visualizer->context() != nullptr &&
                           QOpenGLContext::currentContext() == Visualizer->context();
        Frame.Start = TClock::now();
        LastVisualizer = Visualizer;
        Running = &Frame;
        BallEngine::SetFrameHook(&Hook);
    }
    ~TFrameScope() {
        BallEngine::SetFrameHook(nullptr);
        Frame.Image.PutBack();
        if (Frame.Long) {
            EndNotice();
        }
        if (Frame.Filter != nullptr) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &DeliverHeld,
                                      Qt::QueuedConnection);
        }
        Running = nullptr;
    }
};

void PostDeferred() {
    std::vector<std::function<void()>> Actions;
    Actions.swap(Deferred);
    for (std::function<void()>& Action : Actions) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [Action] { AfterFrame(Action); }, Qt::QueuedConnection);
    }
}

bool MayRun() {
    return Running == nullptr && !Closing();
}

}  // namespace

QString NoticeText() {
    return QStringLiteral("Computing a long frame\u2026 input waits for the frame; Esc pauses");
}

QString PausedNoticeText() {
    return QStringLiteral("Paused after a long frame: Space in the visualizer resumes");
}

void SetViewActions(TViewActions Actions) {
    View = std::move(Actions);
}

bool RunFramePass(QOpenGLWidget* Visualizer) {
    if (!MayRun()) {
        return false;
    }
    WorldResumed();
    bool Taken = false;
    bool Abandoned = false;
    std::exception_ptr Failure;
    {
        TFrameScope Scope(Visualizer, true);
        try {
            BeforeFrame.Take();
            Taken = true;
            BallEngine::AdvanceAndDrawBalls();
        } catch (const BallEngine::EFrameAbandoned&) {
            Abandoned = true;
        } catch (...) {
            Failure = std::current_exception();
        }
        RedrawAfterDelivery = RedrawAfterDelivery || (Abandoned && Scope.Frame.Filter != nullptr);
    }
    if ((Abandoned || Failure) && Taken) {
        BeforeFrame.Restore();
    }
    if (Failure) {
        // Paused first: the box's own event loop goes on drawing, without a step.
        if (View.Pause) {
            View.Pause();
        }
        Shell::ReportException(Failure);
    }
    PostDeferred();
    return !Abandoned && !Failure;
}

void RunRedraw(QOpenGLWidget* Visualizer) {
    if (!MayRun()) {
        if (Running == nullptr) {
            BallEngine::DrawBalls();
        }
        return;
    }
    {
        TFrameScope Scope(Visualizer, false);
        try {
            for (BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr;
                 Ball = Ball->Next) {
                BallEngine::FramePoint();
                BallEngine::DrawBall(Ball);
            }
        } catch (const BallEngine::EFrameAbandoned&) {
            // The image stays half drawn; the world is as it was.
        }
    }
    PostDeferred();
}

bool InFrame() {
    return Running != nullptr;
}

bool InputWaiting() {
    return Holding != nullptr;
}

void WorldResumed() {
    if (PausedByEscape) {
        PausedByEscape = false;
        Notice.Hide();
    }
}

QWidget* ShownNotice() {
    return Notice.Shown();
}

void AllowDuringLongFrame(QAbstractButton* Button) {
    std::erase_if(AllowedButtons,
                  [](const QPointer<QAbstractButton>& Allowed) { return Allowed == nullptr; });
    AllowedButtons.emplace_back(Button);
}

void AfterFrame(const std::function<void()>& Action) {
    if (Running == nullptr) {
        Action();
    } else {
        Deferred.push_back(Action);
    }
}

}  // namespace LongFrame
