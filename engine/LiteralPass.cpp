// The plain pair loops of the collision pass and the frame pass.
#include "LiteralPass.h"

#include "BallEngine.h"
#include "Collisions.h"

namespace BallEngine {

void LiteralResolveCollisions() {
    // The pair loop reads A->Next before any null check, so an empty list must be turned away
    // here.
    if (BallCount() < 2) {
        return;
    }
    for (TBall* A = BallHead; A->Next != nullptr; A = A->Next) {
        for (TBall* B = A->Next; B != nullptr; B = B->Next) {
            if (InContact(*A, *B)) {
                ResolveContact(*A, *B);
            }
        }
    }
}

void LiteralAdvanceAndDrawBalls() {
    if (BallHead == nullptr) {
        return;
    }
    CurrentBall = BallHead;
    if (CurrentBall->Next == nullptr) {
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        return;
    }
    // Each turn runs a whole pair pass before moving one ball, so three balls cost 3 * 3 = 9 pair
    // tests. The shared CurrentBall is the loop's cursor and ends null.
    while (CurrentBall != nullptr) {
        LiteralResolveCollisions();
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        CurrentBall = CurrentBall->Next;
    }
}

}  // namespace BallEngine
