/*
 * Turns the view's keys and mouse into pausing, stepping, selecting and dragging, and runs the
 * read-out, ring, trails and arrows around each frame. Input arrives through eventFilter, where
 * true keeps an event from the view. A press on a ball is remembered in Pressed and ends either as
 * a click that selects or as a drag that TBallDrag carries. The view calls PassStarts and
 * PassEnded around a pass, DrawOverlays while the frame's camera is loaded, and FrameDrawn last.
 * Ball pointers kept between events are checked against the list before use, since a ball can
 * leave it at any time.
 */
#include "StudyTools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "Camera.h"
#include "HeadsUp.h"
#include "SelectionRing.h"

namespace Study {

namespace {
// The step a released ball's speed is measured in when the frame timer is stopped.
constexpr std::uint32_t StoppedStepMs = 25;
}  // namespace

// The read-out and the ring are child widgets of the view, which owns them, as it does this
// object.
TStudyTools::TStudyTools(QWidget* View, TViewHooks Hooks)
    : QObject(View),
      View(View),
      Hooks(std::move(Hooks)),
      Display(new THeadsUp(View)),
      Ring(new TSelectionRing(View)) {
    View->installEventFilter(this);
}

void TStudyTools::SetPaused(bool Paused) {
    IsPaused = Paused;
    if (HeadsUpShown()) {
        Display->Refresh(Stats, IsPaused);
    }
    emit PausedChanged(IsPaused);
}

BallEngine::TBall* TStudyTools::SelectedBall() const {
    if (Selected == nullptr) {
        return nullptr;
    }
    // Starting from 10 balls, three additions make 3 edits and a count of 13, so the selection may
    // stay. One removal and two additions also make 3 edits but a count of 11; the address may
    // then belong to a new ball, and the selection is dropped.
    const std::uint64_t Edits = BallEngine::ListEdits - SelectedEdits;
    const bool OnlyAdded =
        BallEngine::BallCount() - SelectedCount == static_cast<std::int64_t>(Edits);
    if (Edits > 1 && !OnlyAdded) {
        Selected = nullptr;
    } else if (!IsInList(Selected)) {
        Selected = nullptr;
    }
    // The check is made against the last call, not the moment of selection, so each successful
    // lookup starts a new count of edits.
    SelectedEdits = BallEngine::ListEdits;
    SelectedCount = BallEngine::BallCount();
    return Selected;
}

void TStudyTools::Select(BallEngine::TBall* Ball) {
    // Selecting the same ball again returns here and emits no SelectionChanged.
    if (Ball == SelectedBall()) {
        return;
    }
    Selected = Ball;
    SelectedEdits = BallEngine::ListEdits;
    SelectedCount = BallEngine::BallCount();
    PlaceRing();
    emit SelectionChanged();
}

const QWidget& TStudyTools::SelectionRing() const {
    return *Ring;
}

void TStudyTools::PlaceRing() {
    BallEngine::TBall* Ball = SelectedBall();
    if (Ball == nullptr) {
        Ring->hide();
        return;
    }
    TCamera Camera;
    // If the hook doesn't run the callback, Camera stays all zero, the projected w is 0, and
    // Follow hides the ring.
    Hooks.WithFrameCamera([&] { Camera = ReadCamera(); });
    Ring->Follow(Ball, Camera, View->devicePixelRatio());
}

bool TStudyTools::HeadsUpShown() const {
    // Also false while the view itself is hidden, so no refresh is spent on a strip nobody sees.
    return Display->isVisible();
}

void TStudyTools::Step() {
    if (IsPaused) {
        emit StepRequested();
    }
}

void TStudyTools::Back() {
    if (IsPaused) {
        emit BackRequested();
    }
}

void TStudyTools::First() {
    if (IsPaused) {
        emit FirstRequested();
    }
}

void TStudyTools::ToggleHeadsUp() {
    Display->setVisible(!Display->isVisible());
    if (Display->isVisible()) {
        Display->raise();
        Display->Refresh(Stats, IsPaused);
    }
}

void TStudyTools::ToggleTrails() {
    ShowTrails = !ShowTrails;
    // Cleared both ways, so trails switched on again start empty and don't join up with old
    // positions.
    Trails.Clear();
}

void TStudyTools::PassStarts() {
    // The held ball is put in place before the clock starts, so the pass time leaves this out.
    Drag.Hold();
    Stats.PassStarts();
}

void TStudyTools::PassEnded() {
    Stats.PassEnded();
    // Undoes what the pass did to the held ball. It has to come before Record, so that the trail
    // gets the mouse's point.
    Drag.Hold();
    if (ShowTrails) {
        Trails.Record();
    }
}

void TStudyTools::DrawOverlays() {
    if (ShowTrails) {
        // Balls may have left the list since the last Record, for instance while paused.
        Trails.Prune();
        Trails.Draw();
    }
    if (ShowArrows) {
        DrawVelocityArrows();
    }
}

void TStudyTools::FrameDrawn() {
    Stats.FrameDrawn();
    // SelectedBall may already have cleared Selected while the ring is still up; the second test
    // lets PlaceRing hide it.
    if (Selected != nullptr || Ring->isVisible()) {
        PlaceRing();
    }
    if (HeadsUpShown()) {
        Display->Refresh(Stats, IsPaused);
    }
}

bool TStudyTools::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != View) {
        return false;
    }
    switch (Event->type()) {
        case QEvent::KeyPress:
            return KeyPressed(static_cast<const QKeyEvent&>(*Event));
        case QEvent::MouseButtonPress:
            return MousePressed(static_cast<const QMouseEvent&>(*Event));
        case QEvent::MouseMove:
            return MouseMoved(static_cast<const QMouseEvent&>(*Event));
        case QEvent::MouseButtonRelease:
            return MouseReleased(static_cast<const QMouseEvent&>(*Event));
        case QEvent::MouseButtonDblClick:
            return MouseDoubleClicked(static_cast<const QMouseEvent&>(*Event));
        default:
            return false;
    }
}

bool TStudyTools::KeyPressed(const QKeyEvent& Key) {
    // Combinations with Ctrl, Alt or Meta are left to the view; Shift is let through.
    if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    switch (Key.key()) {
        case Qt::Key_Space:
            // A held space bar would otherwise flip the pause over and over. The repeats are still
            // consumed. N and B do accept repeats, so holding them steps on.
            if (!Key.isAutoRepeat()) {
                TogglePause();
            }
            return true;
        case Qt::Key_Right:
        case Qt::Key_N:
            Step();
            return true;
        case Qt::Key_Left:
        case Qt::Key_B:
            Back();
            return true;
        case Qt::Key_Home:
            First();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With nothing selected, Enter and Esc go on to the view.
            if (SelectedBall() == nullptr) {
                return false;
            }
            emit EditRequested();
            return true;
        case Qt::Key_Escape:
            if (SelectedBall() == nullptr) {
                return false;
            }
            Select(nullptr);
            return true;
        case Qt::Key_H:
            ToggleHeadsUp();
            return true;
        case Qt::Key_V:
            ToggleArrows();
            return true;
        case Qt::Key_T:
            ToggleTrails();
            return true;
        default:
            return false;
    }
}

std::optional<TPlanePoint> TStudyTools::PlanePointAt(QPointF Position) {
    TCamera Camera;
    bool Read = false;
    Hooks.WithFrameCamera([&] {
        Camera = ReadCamera();
        Read = true;
    });
    // Without this flag a hook that ran nothing would leave a zeroed camera to compute with.
    if (!Read) {
        return std::nullopt;
    }
    // Qt gives the position in widget pixels, while the viewport is in device pixels: 100.5 at a
    // ratio of 2 becomes 201.
    const double Ratio = View->devicePixelRatio();
    return PointOnBoxPlane(Camera, Position.x() * Ratio, Position.y() * Ratio);
}

bool TStudyTools::MousePressed(const QMouseEvent& Mouse) {
    if (Mouse.button() != Qt::LeftButton) {
        return false;
    }
    const auto Point = PlanePointAt(Mouse.position());
    if (!Point) {
        return false;
    }
    if (BallEngine::TBall* Ball = BallAt(*Point)) {
        // Only remembered here; the selection changes on release, so a press that becomes a drag
        // leaves it alone.
        Pressed = Ball;
        PressedAt = Mouse.position();
        return true;
    }
    Select(nullptr);
    return false;
}

// A press on a ball becomes a drag once the mouse has gone the drag distance.
bool TStudyTools::MouseMoved(const QMouseEvent& Mouse) {
    if (Drag.Held() == nullptr && Pressed != nullptr &&
        (Mouse.position() - PressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        if (IsInList(Pressed)) {
            if (const auto Point = PlanePointAt(Mouse.position())) {
                // Emitted before Grab, so listeners still find the ball where it was, not yet
                // held.
                emit DragStarting();
                Drag.Grab(Pressed, *Point, Mouse.timestamp());
                emit BallMoved();
            }
        }
        // Cleared even when the grab fails, so the later release isn't taken for a click.
        Pressed = nullptr;
        return true;
    }
    if (Drag.Held() == nullptr) {
        // Small movements under a press are kept from the view until it is known whether this is a
        // click or a drag.
        return Pressed != nullptr;
    }
    if (const auto Point = PlanePointAt(Mouse.position())) {
        Drag.MoveTo(*Point, Mouse.timestamp());
        emit BallMoved();
    }
    return true;
}

bool TStudyTools::MouseReleased(const QMouseEvent& Mouse) {
    if (Mouse.button() != Qt::LeftButton) {
        return false;
    }
    if (Pressed != nullptr) {
        // A click: the ball is selected and left exactly as it is.
        Select(IsInList(Pressed) ? Pressed : nullptr);
        Pressed = nullptr;
        return true;
    }
    if (Drag.Held() == nullptr) {
        return false;
    }
    // The release point becomes the last sample before the speed is measured. If it can't be
    // found, the ball is let go all the same.
    if (const auto Point = PlanePointAt(Mouse.position())) {
        Drag.MoveTo(*Point, Mouse.timestamp());
    }
    const std::uint32_t Interval = Hooks.StepInterval();
    // A speed is counted per step: 0.02 units per millisecond is 0.5 units in a step of 25 ms. A
    // stopped timer reports 0, which is no usable step.
    Drag.Release(Mouse.timestamp(), Interval == 0 ? StoppedStepMs : Interval);
    emit BallMoved();
    emit DragEnded();
    return true;
}

bool TStudyTools::MouseDoubleClicked(const QMouseEvent& Mouse) {
    if (Mouse.button() != Qt::LeftButton) {
        return false;
    }
    const auto Point = PlanePointAt(Mouse.position());
    BallEngine::TBall* Ball = Point ? BallAt(*Point) : nullptr;
    if (Ball == nullptr) {
        return false;
    }
    // With Pressed null, the release that ends the double click isn't handled as another click.
    Pressed = nullptr;
    Select(Ball);
    emit EditRequested();
    return true;
}

}  // namespace Study
