/*
 * Moves the engine's world through numbered frames by copying it at some of them and running
 * passes from a copy or from the present world. Current is the frame the world is at and Newest
 * the last one that can be reached; KeptBytes follows the keyframes added and removed, and Evict
 * holds it within the allowance. A live pass runs between TakeChanges and PassEnded. GoTo,
 * ReplayForward and Restore call Remember after moving the world, or the next look would take
 * their own writes for a change.
 */
#include "Timeline.h"

#include <algorithm>

namespace History {

TTimeline::TTimeline(std::size_t BudgetBytes) : BudgetBytes(BudgetBytes) {}

void TTimeline::SetBudget(std::size_t Bytes) {
    BudgetBytes = Bytes;
    if (!Enabled()) {
        Keyframes.clear();
        KeptBytes = 0;
        // With no keyframes left only the present frame can be reached; the numbering goes on from
        // it.
        Newest = Current;
        Looked = false;
        return;
    }
    Evict();
}

void TTimeline::SetHeldElsewhere(std::size_t Bytes) {
    ElsewhereBytes = Bytes;
    if (Enabled()) {
        Evict();
    }
}

TTimeline::TSignature TTimeline::Watched() {
    return {BallEngine::ListEdits,
            BallEngine::Gravity,
            BallEngine::Losses,
            BallEngine::OffsetX,
            BallEngine::OffsetY,
            BallEngine::Offset,
            BallEngine::ExtendedPhysics,
            BallEngine::CollisionCount,
            BallEngine::CollisionModel,
            BallEngine::Restitution,
            std::to_array(BallEngine::WallRestitution)};
}

void TTimeline::Remember() {
    Known = Watched();
    Looked = true;
}

void TTimeline::TakeChanges() {
    if (!Enabled()) {
        return;
    }
    if (Looked && !Dirty && Watched() == Known) {
        return;
    }
    // The very first look records where the history starts, so Changes must not list it.
    const bool First = !Looked && Keyframes.empty();
    DropAfter(Current);
    Keep(!First);
    Dirty = false;
    Remember();
}

void TTimeline::PassEnded(std::chrono::nanoseconds Took) {
    if (!Enabled()) {
        return;
    }
    DropAfter(Current);
    ++Current;
    Newest = Current;
    SinceKeyframe += Took;
    // Keep sets SinceKeyframe back to zero: with passes of 12 ms and a Spacing of 30 ms the sum
    // runs 12, 24, 36, so every third pass leaves a keyframe.
    if (Keyframes.empty() || SinceKeyframe >= Spacing) {
        Keep(false);
    }
    Remember();
}

std::int64_t TTimeline::First() const {
    return Keyframes.empty() ? Current : Keyframes.front().Frame;
}

void TTimeline::GoTo(std::int64_t Target) {
    if (!Enabled()) {
        return;
    }
    TakeChanges();
    Target = std::clamp(Target, First(), Newest);
    // With keyframes at 0 and 10 and the world at 4, Target 7 runs 3 passes from 4, Target 12
    // applies 10 and runs 2, and Target 2 applies 0 and runs 2.
    const TKeyframe* Base = KeyframeAtOrBefore(Target);
    if (Target == Current || Base == nullptr) {
        return;
    }
    // Forward with no change on the way: on from where the world is.
    if (Current > Target || Current < Base->Frame) {
        Base->State.Apply();
        Current = Base->Frame;
    }
    RunSilently(Target - Current);
    Current = Target;
    Remember();
}

bool TTimeline::ReplayForward(const std::function<bool()>& Pass) {
    if (!Enabled()) {
        return false;
    }
    TakeChanges();
    if (AtEnd() || !Pass()) {
        return false;
    }
    ++Current;
    const TKeyframe* Kept = KeyframeAtOrBefore(Current);
    // A pass cannot reproduce a change made at this frame, so the world after the change is taken
    // from its keyframe.
    if (Kept != nullptr && Kept->Frame == Current && Kept->Change) {
        Kept->State.Apply();
    }
    Remember();
    return true;
}

void TTimeline::Restore(std::int64_t Frame, const TWorldState& State) {
    State.Apply();
    if (!Enabled()) {
        return;
    }
    // Keyframes from before the gap would let GoTo compute frames across it, as if no change had
    // happened there.
    if (Frame > Newest) {
        Keyframes.clear();
        KeptBytes = 0;
    }
    DropAfter(Frame);
    Current = Frame;
    Newest = Frame;
    Keep(true);
    Dirty = false;
    Remember();
}

std::vector<std::int64_t> TTimeline::Changes() const {
    std::vector<std::int64_t> Frames;
    for (const TKeyframe& Keyframe : Keyframes) {
        if (Keyframe.Change) {
            Frames.push_back(Keyframe.Frame);
        }
    }
    return Frames;
}

// A world larger than the whole budget cannot be kept: the history then starts anew
// from the next world that fits.
void TTimeline::Keep(bool Change) {
    SinceKeyframe = std::chrono::nanoseconds{0};
    // Worked out from the ball count, so that a world too large is never copied.
    const std::size_t Estimate =
        sizeof(TWorldState) +
        static_cast<std::size_t>(BallEngine::BallCount()) * sizeof(BallEngine::TBall);
    if (Estimate > Allowance()) {
        Keyframes.clear();
        KeptBytes = 0;
        return;
    }
    // A change at a frame that already has a keyframe replaces it, which keeps one keyframe a
    // frame, in rising order.
    if (!Keyframes.empty() && Keyframes.back().Frame == Current) {
        KeptBytes -= Keyframes.back().State.Bytes();
        Keyframes.pop_back();
    }
    Keyframes.push_back({Current, TWorldState::Capture(), Change});
    KeptBytes += Keyframes.back().State.Bytes();
    Evict();
}

void TTimeline::DropAfter(std::int64_t Frame) {
    while (!Keyframes.empty() && Keyframes.back().Frame > Frame) {
        KeptBytes -= Keyframes.back().State.Bytes();
        Keyframes.pop_back();
    }
    Newest = std::min(Newest, Frame);
}

void TTimeline::Evict() {
    while (KeptBytes > Allowance() && Keyframes.size() > 1) {
        KeptBytes -= Keyframes.front().State.Bytes();
        Keyframes.pop_front();
    }
    // Even the one keyframe left is too large, so the history shrinks to the present frame.
    if (KeptBytes > Allowance()) {
        Keyframes.clear();
        KeptBytes = 0;
        Newest = Current;
    }
}

const TTimeline::TKeyframe* TTimeline::KeyframeAtOrBefore(std::int64_t Frame) const {
    // Finds the first keyframe past Frame and steps back one: with keyframes at 0, 10 and 20,
    // Frame 10 gives 10 and Frame 9 gives 0. Null when all are later or none is kept.
    auto After = std::upper_bound(
        Keyframes.begin(), Keyframes.end(), Frame,
        [](std::int64_t Wanted, const TKeyframe& Keyframe) { return Wanted < Keyframe.Frame; });
    return After == Keyframes.begin() ? nullptr : &*std::prev(After);
}

void TTimeline::RunSilently(std::int64_t Passes) {
    if (SilentPass) {
        for (std::int64_t Pass = 0; Pass < Passes; ++Pass) {
            SilentPass();
        }
        return;
    }
    // The frames computed again are not drawn.
    struct TNoDrawer {
        // The destructor puts the drawer back, also when a pass throws.
        BallEngine::TBallDrawer Saved = BallEngine::BallDrawerSet();
        TNoDrawer() { BallEngine::SetBallDrawer(nullptr); }
        ~TNoDrawer() { BallEngine::SetBallDrawer(Saved); }
    } NothingDrawn;
    for (std::int64_t Pass = 0; Pass < Passes; ++Pass) {
        BallEngine::AdvanceAndDrawBalls();
    }
}

TTimeline& ProgramHistory() {
    static TTimeline Timeline;
    return Timeline;
}

}  // namespace History
