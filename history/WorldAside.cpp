/*
 * Swaps the engine's list for an empty one and, on destruction, puts the saved pointers and counts
 * back.
 */
#include "WorldAside.h"

namespace History {

TWorldAside::TWorldAside()
    : Head(BallEngine::BallHead),
      Total(BallEngine::BallTotal),
      Cursor(BallEngine::CurrentBall),
      Edits(BallEngine::ListEdits) {
    BallEngine::BallHead = nullptr;
    BallEngine::BallTotal = 0;
    BallEngine::CurrentBall = nullptr;
    Parameters = TWorldState::Capture();
}

TWorldAside::~TWorldAside() {
    // Clearing first leaves no balls, as in Parameters, so Apply writes values only and the saved
    // list can be hung back in.
    BallEngine::ClearBalls();
    Parameters.Apply();
    BallEngine::BallHead = Head;
    BallEngine::BallTotal = Total;
    BallEngine::CurrentBall = Cursor;
    BallEngine::ListEdits = Edits;
}

}  // namespace History
