// The frame pass as the visualizer runs it, so that a long frame never locks the user
// out and loses none of the user's input. A frame stays one indivisible step: nothing
// the user does is taken in the middle of it. A frame that ends within LongAfter takes
// no events at all, as any frame did before. Once it has run that long, the visualizer
// shows a busy cursor and a notice, and every EventsEvery the pending input is taken:
// it is held and delivered in order once the frame has ended, as if it had come just
// after it. Esc in either window, a click on one of the buttons let through with
// AllowDuringLongFrame, or the close box of either window abandons the frame: the world
// goes back to what it was before it (every ball, CollisionCount and CurrentBall), and
// then the held input and the action itself run in the order given. Esc pauses the
// world. A redraw of the paused world that takes long is covered in the same way.
#pragma once

#include <QAbstractButton>
#include <QOpenGLWidget>

#include <chrono>
#include <functional>

namespace LongFrame {

struct TTuning {
    std::chrono::milliseconds LongAfter{200};   // a frame older than this is a long frame
    std::chrono::milliseconds EventsEvery{15};  // how often a long frame looks at input
};

// Tests shorten it to make any frame long.
extern TTuning Tuning;

// The caption of the notice shown during a long frame, and after Esc has paused the
// world.
QString NoticeText();
QString PausedNoticeText();

// What the guard asks of the visualizer.
struct TViewActions {
    std::function<void()> Pause;    // pauses the world (Esc, a failed frame)
    std::function<void()> Redraw;   // draws the world as it is, without a step
    std::function<void()> DrawBox;  // draws the cross and the box outline in the frame's camera
    // draws every ball where it is into the shown image; none set: the engine's drawer does
    std::function<void()> DrawBalls;
};
void SetViewActions(TViewActions Actions);

// Runs the engine's frame pass, drawing into Visualizer's context as it is. Returns
// whether the world has advanced: false when the frame was abandoned or failed (the
// world is as before it), when a frame is already running, or when the program is
// ending after a close. A failure is reported once, in the error box, and pauses the
// world.
bool RunFramePass(QOpenGLWidget* Visualizer);

// Draws every ball where it is, as the frame pass would, in Visualizer's context.
void RunRedraw(QOpenGLWidget* Visualizer);

// Whether a frame pass or a redraw is running (only a nested event loop can see this
// true).
bool InFrame();

// Whether input held during a long frame is still to be delivered; no frame should run
// before it is.
bool InputWaiting();

// The world runs again: the notice that it is paused goes away.
void WorldResumed();

// The notice shown in the visualizer, or null when none is.
QWidget* ShownNotice();

// A click on Button during a long frame abandons the frame and then runs as usual.
void AllowDuringLongFrame(QAbstractButton* Button);

// Runs Action now, or from the event loop after the frame when a frame is running.
void AfterFrame(const std::function<void()>& Action);

}  // namespace LongFrame
