// The world's history: every frame pass and every change made to the world between two
// passes, kept so that the world can go back to any recorded frame and forward again.
//
// The engine is deterministic, so the history keeps copies of the world (keyframes) only
// here and there, and computes a frame from the nearest keyframe before it. A keyframe
// is taken at the first frame, after every change, and once the passes since the last
// one have taken Spacing: going back one frame then costs at most Spacing of passes (or
// one pass, where one pass takes longer). A change is found at the next look: the list
// operations and the parameters are watched, and changes to a ball in place are told
// with NoteChange. A change made while back in time drops the frames after it.
//
// The keyframes share a memory budget; past it the oldest go first and the history
// starts later. A budget of 0 keeps nothing.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "WorldState.h"

namespace History {

constexpr std::size_t DefaultBudget = std::size_t{512} << 20;

class TTimeline {
public:
    using TPass = std::function<void()>;

    explicit TTimeline(std::size_t BudgetBytes = DefaultBudget);

    // A new budget; the oldest keyframes go until the rest fit. 0 forgets everything.
    void SetBudget(std::size_t BudgetBytes);
    std::size_t Budget() const { return BudgetBytes; }
    // Memory of the same budget held elsewhere (the undo list's copies of the world): the
    // keyframes keep within the rest, the oldest going first.
    void SetHeldElsewhere(std::size_t Bytes);
    bool Enabled() const { return BudgetBytes > 0; }
    // Pass time between two keyframes; the program's default keeps a step back well
    // under 50 ms.
    void SetSpacing(std::chrono::nanoseconds Time) { Spacing = Time; }

    // A ball was changed in place (moved by the mouse, edited): recorded at the next look.
    void NoteChange() { Dirty = true; }
    // Records the change made since the last look, if any. Every call below looks first.
    void TakeChanges();

    // A new frame pass is about to run at the end of the history.
    void PassStarts() { TakeChanges(); }
    // It has run and taken Took.
    void PassEnded(std::chrono::nanoseconds Took);

    // The frame the world is at, the first and the last recorded.
    std::int64_t Frame() const { return Current; }
    std::int64_t First() const;
    std::int64_t Last() const { return Newest; }
    bool AtEnd() const { return Current == Newest; }

    // Puts the world at Target, held within First..Last.
    void GoTo(std::int64_t Target);
    // One recorded frame forward, the pass run by Pass (which may draw, and returns
    // whether the world advanced: a pass may be abandoned). False at the end of the
    // history, where nothing is done, and when the pass did not advance.
    bool ReplayForward(const std::function<bool()>& Pass);

    // Makes State the world at Frame, dropping the frames after it: the world before or
    // after a change, taken back or done again. Past the last frame recorded, the frames
    // in between are not known and the history starts anew at Frame.
    void Restore(std::int64_t Frame, const TWorldState& State);

    // Puts the world at every recorded frame in turn, First to Last, and calls Visit with
    // each frame's number; stops when Visit returns false (and then returns false). The
    // world the program has is set aside meanwhile and put back after, bit for bit, with
    // the same balls: nothing the program shows or holds changes.
    bool VisitFrames(const std::function<bool(std::int64_t Frame)>& Visit);

    // The frames at which a change was made, oldest first.
    std::vector<std::int64_t> Changes() const;
    // The memory the keyframes hold.
    std::size_t Bytes() const { return KeptBytes; }

    // The pass used to compute frames from a keyframe: the engine's frame pass, drawing
    // nothing. Tests may put another.
    void SetSilentPass(TPass Pass) { SilentPass = std::move(Pass); }

private:
    struct TKeyframe {
        std::int64_t Frame;
        TWorldState State;
        bool Change;
    };
    // What is watched of the world between two looks.
    struct TSignature {
        std::uint64_t ListEdits;
        double Gravity;
        double Losses;
        double OffsetX;
        double OffsetY;
        double Offset;
        bool ExtendedPhysics;
        std::int32_t CollisionCount;
        BallEngine::TCollisionModel CollisionModel;
        double Restitution;
        std::array<double, BallEngine::WallTotal> WallRestitution;
        bool operator==(const TSignature&) const = default;
    };
    static TSignature Watched();
    void Keep(bool Change);
    void DropAfter(std::int64_t Frame);
    void Evict();
    const TKeyframe* KeyframeAtOrBefore(std::int64_t Frame) const;
    void RunSilently(std::int64_t Passes);
    void Remember();  // the world as it is now is the one recorded

    std::size_t Allowance() const { return BudgetBytes - std::min(BudgetBytes, ElsewhereBytes); }

    std::size_t BudgetBytes;
    std::size_t ElsewhereBytes = 0;
    // 30 ms of passes: a step back replays at most that much, and with the copy put back
    // and the replay's own work it stays within 50 ms.
    std::chrono::nanoseconds Spacing{std::chrono::milliseconds(30)};
    std::deque<TKeyframe> Keyframes;  // oldest first, one at a frame at most
    std::size_t KeptBytes = 0;
    std::int64_t Current = 0;
    std::int64_t Newest = 0;
    std::chrono::nanoseconds SinceKeyframe{0};
    TSignature Known{};
    bool Looked = false;  // Known holds the world of the last look
    bool Dirty = false;
    TPass SilentPass;
};

// The program's history, kept by the visualizer.
TTimeline& ProgramHistory();

}  // namespace History
