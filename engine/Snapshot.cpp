/*
 * Copies each ball by value together with its address, so that Restore can compare the whole list
 * with the saved one before it writes anything.
 */
#include "Snapshot.h"

#include <algorithm>

#include "WallTally.h"

namespace BallEngine {

void TWorldSnapshot::Take() {
    Balls.clear();
    Nodes.clear();
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(*Ball);
        Nodes.push_back(Ball);
    }
    Count = CollisionCount;
    Current = CurrentBall;
    std::copy(std::begin(WallImpulse), std::end(WallImpulse), std::begin(Impulse));
}

bool TWorldSnapshot::Restore() const {
    std::size_t Position = 0;
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next, ++Position) {
        if (Position >= Nodes.size() || Nodes[Position] != Ball) {
            return false;
        }
    }
    // The loop above stops at an extra or different ball; this catches a list that has become
    // shorter.
    if (Position != Nodes.size()) {
        return false;
    }
    for (Position = 0; Position < Nodes.size(); ++Position) {
        // The copy's Next dates from Take, so the live link is carried across the assignment.
        TBall* Next = Nodes[Position]->Next;
        *Nodes[Position] = Balls[Position];
        Nodes[Position]->Next = Next;
    }
    CollisionCount = Count;
    CurrentBall = Current;
    std::copy(std::begin(Impulse), std::end(Impulse), std::begin(WallImpulse));
    return true;
}

}  // namespace BallEngine
