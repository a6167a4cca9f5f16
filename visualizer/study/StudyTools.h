// The tools for studying the motion in the visualizer: pause and single steps, the
// heads-up read-out, velocity arrows and trails, and dragging a ball with the mouse.
// They watch the view's keys and mouse; the view calls them around each frame.
//
//   Space        pause / resume
//   Right, N     one frame forward while paused (the recorded frames first)
//   Left, B      one frame back while paused
//   Home         back to the first recorded frame while paused
//   H, V, T      read-out, velocity arrows, trails on / off
//   left button  a click on a ball selects it and changes nothing; a drag past the
//                platform's drag distance holds it, moves it and lets it go (a flick
//                throws it); a click on empty space clears the selection
//   double click on a ball, or Enter with one selected: edit its values
//   Esc          clears the selection
#pragma once

#include <QObject>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>

#include "BallDrag.h"
#include "FrameStats.h"
#include "Overlays.h"

class QMouseEvent;
class QKeyEvent;
class QWidget;

namespace Study {

class THeadsUp;
class TSelectionRing;

// What the tools need from the view they work on.
struct TViewHooks {
    // Milliseconds between two steps of the world (the frame timer's interval).
    std::function<std::uint32_t()> StepInterval;
    // Runs Read with the view's context current and the frame's camera loaded; Read's
    // GL calls reach the stubs when there is no context.
    std::function<void(const std::function<void()>& Read)> WithFrameCamera;
};

class TStudyTools : public QObject {
    Q_OBJECT
public:
    TStudyTools(QWidget* View, TViewHooks Hooks);

    bool Paused() const { return IsPaused; }
    void SetPaused(bool Paused);
    // What the keys do, for the view's menu too.
    void TogglePause() { SetPaused(!IsPaused); }
    void Step();   // one frame pass while paused; nothing while running
    void Back();   // one recorded frame back while paused
    void First();  // back to the first recorded frame while paused
    void ToggleHeadsUp();
    void ToggleArrows() { ShowArrows = !ShowArrows; }
    void ToggleTrails();
    bool HeadsUpShown() const;
    bool ArrowsShown() const { return ShowArrows; }
    bool TrailsShown() const { return ShowTrails; }
    const THeadsUp& HeadsUp() const { return *Display; }
    // The ball held by the mouse; null when none is.
    BallEngine::TBall* HeldBall() const { return Drag.Held(); }
    // The ball selected by a click; null when none is (or it has left the list: the
    // selection then stays cleared, even if a new ball later takes its memory).
    BallEngine::TBall* SelectedBall() const;
    // Selects Ball (null clears the selection), as a click on it does.
    void Select(BallEngine::TBall* Ball);
    // The ring drawn round it over the image.
    const QWidget& SelectionRing() const;

    // Called by the view around its frame pass, after the frame's own drawing (still in
    // the frame's camera) and when the frame is done.
    void PassStarts();
    void PassEnded();
    void DrawOverlays();
    void FrameDrawn();

signals:
    // A single step was asked for while paused: the view runs one frame pass.
    void StepRequested();
    // The world was paused or resumed.
    void PausedChanged(bool Paused);
    // One frame back, or back to the first recorded frame, was asked for while paused.
    void BackRequested();
    void FirstRequested();
    // The mouse has moved a ball or set its speed: a change to the world.
    void BallMoved();
    // A drag is about to take a ball, and has let it go.
    void DragStarting();
    void DragEnded();
    // A ball was selected, or the selection cleared.
    void SelectionChanged();
    // A double click on a ball, or Enter with one selected: its values are to be edited.
    void EditRequested();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool KeyPressed(const QKeyEvent& Key);
    bool MousePressed(const QMouseEvent& Mouse);
    bool MouseMoved(const QMouseEvent& Mouse);
    bool MouseReleased(const QMouseEvent& Mouse);
    bool MouseDoubleClicked(const QMouseEvent& Mouse);
    std::optional<TPlanePoint> PlanePointAt(QPointF Position);
    void PlaceRing();

    QWidget* View;
    TViewHooks Hooks;
    THeadsUp* Display;
    TSelectionRing* Ring;
    TFrameStats Stats;
    TTrails Trails;
    TBallDrag Drag;
    // The ball under a press that has not yet moved past the drag distance.
    BallEngine::TBall* Pressed = nullptr;
    QPointF PressedAt;
    // The selected ball, and the list's edits and count when it was last found in the
    // list: one list operation cannot both take it out and put a new ball in its place,
    // and additions alone leave it be; after anything else it counts as gone.
    mutable BallEngine::TBall* Selected = nullptr;
    mutable std::uint64_t SelectedEdits = 0;
    mutable std::int32_t SelectedCount = 0;
    bool IsPaused = false;
    bool ShowArrows = false;
    bool ShowTrails = false;
};

}  // namespace Study
