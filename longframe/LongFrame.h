// The frame pass as the visualizer runs it, so that a long frame never locks the user
// out. A frame stays one indivisible step: nothing the user does is taken in the middle
// of it. A frame that ends within LongAfter takes no events at all, as any frame did
// before. Once it has run that long, the visualizer shows a busy cursor and a notice,
// and every EventsEvery the user's input is looked at: Esc in either window, a click on
// one of the buttons let through with AllowDuringLongFrame, or the close box of either
// window abandons the frame. The world then goes back to what it was before the frame
// (every ball, CollisionCount and CurrentBall) and the action runs as usual. All other
// input during a long frame is refused: dropped, never applied later.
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

// The caption of the notice shown during a long frame.
QString NoticeText();

// Runs the engine's frame pass, drawing into Visualizer's context as it is. Returns
// whether the world has advanced: false when the frame was abandoned (the world is as
// before it, the user's action has run and the balls are drawn as they now are), when a
// frame is already running, or when the program is ending after a close.
bool RunFramePass(QOpenGLWidget* Visualizer);

// Whether a frame pass is running (only a nested event loop can see this true).
bool InFrame();

// A click on Button during a long frame abandons the frame and then runs as usual.
void AllowDuringLongFrame(QAbstractButton* Button);

// Runs Action now, or from the event loop after the frame when a frame is running.
void AfterFrame(const std::function<void()>& Action);

}  // namespace LongFrame
