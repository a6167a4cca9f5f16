// Drawings over the frame that show how the balls move: an arrow along each ball's
// motion and the trail of its last positions. They draw through the GL table after the
// frame's own drawing, under the frame's matrices, and leave the render state as they
// found it.
#pragma once

#include <deque>
#include <unordered_map>

#include "BallEngine.h"

namespace Study {

// Steps of motion an arrow spans: it ends where the ball would be after that many steps
// at its present speed.
inline constexpr double ArrowSteps = 4;

// One line per ball from its centre toward where it moves.
void DrawVelocityArrows();

class TTrails {
public:
    static constexpr std::size_t Length = 60;

    // Adds every ball's present centre to its trail; forgets balls that left the list.
    void Record();
    // Forgets the trails of balls that left the list, before a new ball can take the
    // place of a freed one.
    void Prune();
    // Each trail as a line fading from the ball's colour (newest) to black (oldest).
    void Draw() const;
    void Clear() { Trails.clear(); }

private:
    struct TPoint {
        float X, Y;
    };
    std::unordered_map<const BallEngine::TBall*, std::deque<TPoint>> Trails;
};

}  // namespace Study
