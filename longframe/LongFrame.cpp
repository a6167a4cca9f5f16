// A long frame runs on the GUI thread as any frame does. The engine calls the hook
// below every so often; past LongAfter it shows the notice and takes the pending events
// through the input filter, with timers held back, so that no handler of the program
// runs in the middle of the frame. When the filter has taken an action the hook ends
// the pass, the world is put back from the copy taken before it, and the actions run.
//
// The copy is taken before every frame: the state in the middle of a frame cannot give
// back the state before it, and the copy costs little beside the frame itself (see the
// frame pass benchmarks).
#include "LongFrame.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>

#include <memory>
#include <vector>

#include "BallEngine.h"
#include "FrameHook.h"
#include "GlBinding.h"
#include "LongFrameFilter.h"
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
    std::unique_ptr<TInputFilter> Filter;
};

TFrame* Running = nullptr;  // the frame being run, if any
// A window closed during a long frame: the program is ending, and no frame runs while
// the window stays closed.
QPointer<QWidget> ClosedWindow;
BallEngine::TWorldSnapshot BeforeFrame;
TNotice Notice;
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

// The notice goes over the visualizer, or over another policed window that the user can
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

void BecomeLong(TFrame& Frame) {
    Frame.Long = true;
    Notice.Show(NoticeOwner(Frame.Visualizer), NoticeText());
    Frame.Filter = std::make_unique<TInputFilter>(PolicedWindows(Frame.Visualizer), AllowedButtons,
                                                  Notice.Window());
    QCoreApplication::instance()->installEventFilter(Frame.Filter.get());
}

// Takes the pending events with timers held back: no frame tick and no timed handler
// runs inside the frame. Painting the notice may make another context current; the
// frame goes on in its own.
void LookAtInput(TFrame& Frame) {
    QOpenGLContext* Before = QOpenGLContext::currentContext();
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    if (Frame.Visualizer != nullptr && Before != nullptr && Before == Frame.Visualizer->context() &&
        QOpenGLContext::currentContext() != Before) {
        Frame.Visualizer->makeCurrent();
    }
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
    if (!Frame.Filter->Actions().empty()) {
        throw BallEngine::EFrameAbandoned();
    }
}

// Ends the frame's hook, notice and filter however the pass ends.
struct TFrameScope {
    TFrame Frame;
    explicit TFrameScope(QOpenGLWidget* Visualizer) {
        Frame.Visualizer = Visualizer;
        Frame.Start = TClock::now();
        Running = &Frame;
        BallEngine::SetFrameHook(&Hook);
    }
    ~TFrameScope() {
        BallEngine::SetFrameHook(nullptr);
        if (Frame.Filter != nullptr) {
            QCoreApplication::instance()->removeEventFilter(Frame.Filter.get());
        }
        Notice.Hide();
        Running = nullptr;
    }
};

void RunAction(const TAction& Action) {
    switch (Action.Kind) {
        case TAction::TKind::Escape:
            break;
        case TAction::TKind::Click:
            if (auto* Button = qobject_cast<QAbstractButton*>(Action.Target.data())) {
                Button->click();
            }
            break;
        case TAction::TKind::Close:
            if (Action.Target != nullptr) {
                ClosedWindow = Action.Target;
                Action.Target->close();
            }
            break;
    }
}

// The image of the abandoned frame is half drawn; the balls are drawn again as they now
// are, under the frame's matrices.
void DrawBallsAgain() {
    using namespace GlBinding;
    Gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BallEngine::DrawBalls();
}

bool Closing() {
    return ClosedWindow != nullptr && !ClosedWindow->isVisible();
}

void PostDeferred() {
    std::vector<std::function<void()>> Actions;
    Actions.swap(Deferred);
    for (std::function<void()>& Action : Actions) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [Action] { AfterFrame(Action); }, Qt::QueuedConnection);
    }
}

}  // namespace

QString NoticeText() {
    return QStringLiteral("Computing a long frame\u2026 Esc to abandon");
}

bool RunFramePass(QOpenGLWidget* Visualizer) {
    if (Running != nullptr || Closing()) {
        return false;
    }
    BeforeFrame.Take();
    std::vector<TAction> Actions;
    {
        TFrameScope Scope(Visualizer);
        try {
            BallEngine::AdvanceAndDrawBalls();
        } catch (const BallEngine::EFrameAbandoned&) {
            Actions = Scope.Frame.Filter->Actions();
        }
    }
    const bool Abandoned = !Actions.empty();
    if (Abandoned) {
        BeforeFrame.Restore();
        for (const TAction& Action : Actions) {
            Shell::Guarded([&Action] { RunAction(Action); });
        }
        if (!Closing()) {
            DrawBallsAgain();
        }
    }
    PostDeferred();
    return !Abandoned;
}

bool InFrame() {
    return Running != nullptr;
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
