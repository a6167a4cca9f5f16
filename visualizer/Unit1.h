// The visualizer window: its GL context, the frame drawn at every tick of Timer1 (which
// is also the clock of the simulation), the one-minute contact count of Timer2 and the
// three click zones.
#pragma once

#include <QList>
#include <QOpenGLWidget>

#include <cstdint>
#include <functional>
#include <memory>

#include "ClickZone.h"
#include "FrameTimer.h"
#include "ViewDrawing.h"

// Scene rotation in degrees, written by the control window, read by every frame.
extern double RotX;
extern double RotY;
extern double RotZ;

namespace Ui {
class TForm1;
}
namespace Study {
class TStudyTools;
struct TViewHooks;
}  // namespace Study
class TDrawableSizeGuard;
namespace FastDrawing {
class TFastDrawer;
}
class TSizeLimitKeeper;
class QAction;
class QMenu;
namespace History {
struct TMoment;
}

class TForm1 : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    TTimer* Timer1;      // the frame timer: one frame and one simulation step per tick
    TTimer* Timer2;      // the one-minute contact count
    TClickZone* Image1;  // lighting on
    TClickZone* Image2;  // lighting off
    TClickZone* Image3;  // starts the contact count
    // Pause, single steps, the read-out, the overlays and the ball drag.
    Study::TStudyTools* StudyTools;
    // The right button's menu: the study tools' entries, then the groups added to it.
    QMenu* ContextMenu;

    // Adds a group of entries at the end of the context menu, after a separator. The
    // rooms that own the actions add them; the menu does not take them over.
    void AddMenuEntries(const QList<QAction*>& Entries);

    // Sets the render state that holds for the whole run on the current context.
    void SetupGL();
    // Does nothing; the resize handler calls it last.
    void IdleHandler(QObject* Sender, bool& Done);
    // Draws one frame and advances the world by one step: the next recorded frame when
    // the world has gone back in its history, else a new one.
    void Render();
    // Puts the world at a recorded frame of its history and draws it.
    void ShowRecordedFrame(std::int64_t Frame);
    // Opens the dialog that changes the selected ball's values; OK changes them between
    // two frames, as one undoable change.
    void EditSelectedBall();

    // Tap runs after each frame that advanced the world, with the view's context current
    // and its image (Width by Height pixels) as the frame's GL drawing left it, before
    // anything is painted over it. None set: nothing runs.
    void SetFrameTap(std::function<void(int Width, int Height)> Tap);

    // Whether GL calls reach the window's context (false before the context exists,
    // when it could not be made and after it is released).
    bool HasContext() const { return ContextReady; }

    // A paused world is drawn at every tick but does not advance.
    void SetPaused(bool Paused);

    // With Fast the balls are drawn by Workers GL contexts on threads of their own (0: a
    // count for this machine) and composed by depth into the window's framebuffer, with
    // the same pixels (--drawing fast); without it by the window's context, as by
    // default. Returns whether the balls are now drawn as asked: when the worker
    // contexts cannot be had, they are drawn as by default, and the reason goes to
    // standard error, once.
    bool SetFastDrawing(bool Fast, int Workers = 0);
    bool FastDrawing() const { return FastDrawer != nullptr; }
    // The worker contexts of the fast drawing; 0 when it is off.
    int FastDrawingWorkers() const;

    void FormCreate();
    void FormResize();
    void FormDestroy();
    void Timer1Timer();
    void Timer2Timer();
    void Image1Click();
    void Image2Click();
    void Image3Click();

signals:
    // The world has advanced by one frame pass; read-outs of the state listen to it.
    void WorldAdvanced();

protected:
    void initializeGL() override;
    void resizeGL(int Width, int Height) override;
    void paintGL() override;
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    int ClientWidth() const;
    int ClientHeight() const;
    bool IsOnScreen() const;
    bool DrawFrame(bool Advance);
    void RenderNewFrame();
    // The scene's rotation as the control window set it.
    static View::TViewAngles Angles();
    Study::TViewHooks StudyHooks();
    bool MakeContextCurrent();
    template <typename Draw>
    void WithContext(Draw&& DrawCalls);
    void ReportMissingContext();
    void DrawBalls(const std::function<void()>& BallPass);
    void DrawBallsDirectly();
    void StopFastDrawing(const char* Reason);

    Ui::TForm1* Layout;
    TSizeLimitKeeper* SizeKeeper;
    TDrawableSizeGuard* SizeGuard;
    bool GlLibraryLoaded = false;
    bool ContextReady = false;
    bool MissingContextReported = false;
    std::function<void(int Width, int Height)> FrameTap;
    std::unique_ptr<FastDrawing::TFastDrawer> FastDrawer;  // null: the balls drawn here
    bool FastFailureReported = false;
    // The world when the drag under way began.
    std::unique_ptr<History::TMoment> BeforeDrag;
};

extern TForm1* Form1;
