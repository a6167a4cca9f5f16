// The ball list and the world parameters.
#include "BallEngine.h"

#include <string>

#include "WallTally.h"

namespace BallEngine {

// Keeps the balls as a singly linked list, newest at the head, beside the parameters that the
// contact code reads. AddBall pushes at BallHead, RemoveLastBall pops there and ClearBalls frees
// the chain. Each keeps BallTotal equal to the chain's length and raises ListEdits when it changes
// the chain.
TBall* BallHead = nullptr;
std::int32_t BallTotal = 0;
TBall* CurrentBall = nullptr;
std::uint64_t ListEdits = 0;

namespace {
// The world's values at start.
constexpr double StartGravity = 9.81;
constexpr double StartLosses = 1.0;
constexpr double StartOffsetX = 0.05;
constexpr double StartOffsetY = 0.05;
constexpr double StartOffset = 0.01;
constexpr bool StartExtendedPhysics = true;
constexpr bool StartWireMode = false;
constexpr TCollisionModel StartCollisionModel = TCollisionModel::Original;
constexpr double StartRestitution = 1.0;
}  // namespace

double Gravity = StartGravity;
// Factor on both speeds at a contact: at 0.9, a reversed speed of 2 becomes -1.8.
double Losses = StartLosses;
// Each ball of a touching pair moves by this, so 0.05 widens their gap on the axis by 0.1.
double OffsetX = StartOffsetX;
double OffsetY = StartOffsetY;
double Offset = StartOffset;

bool ExtendedPhysics = StartExtendedPhysics;
bool WireMode = StartWireMode;

std::int32_t CollisionCount = 0;

TCollisionModel CollisionModel = StartCollisionModel;
double Restitution = StartRestitution;
// An entry missing here would start as 0, not StartRestitution, so the list must name every wall.
double WallRestitution[WallTotal] = {StartRestitution, StartRestitution, StartRestitution,
                                     StartRestitution};

ETooManyBalls::ETooManyBalls()
    : std::runtime_error("Too many balls: at most " + std::to_string(MaxBalls)) {}

// Drops the chain without deleting its balls, unlike ClearBalls.
void ResetBallList() {
    BallHead = nullptr;
    BallTotal = 0;
    ++ListEdits;
}

void RestoreStartState() {
    ClearBalls();
    // ClearBalls leaves the cursor alone, and it may point to a ball just deleted.
    CurrentBall = nullptr;
    Gravity = StartGravity;
    Losses = StartLosses;
    OffsetX = StartOffsetX;
    OffsetY = StartOffsetY;
    Offset = StartOffset;
    ExtendedPhysics = StartExtendedPhysics;
    WireMode = StartWireMode;
    CollisionCount = 0;
    CollisionModel = StartCollisionModel;
    Restitution = StartRestitution;
    for (double& Wall : WallRestitution) {
        Wall = StartRestitution;
    }
    ClearWallImpulse();
}

void AddBall(std::int32_t Polygons, double Radius, double Weight, double ColorR, double ColorG,
             double ColorB, double X, double Y, double SpeedX, double SpeedY) {
    // Check and allocate first: if either fails, the list and the cursor stay as they were.
    if (BallTotal >= MaxBalls) {
        throw ETooManyBalls();
    }
    TBall* Ball = new TBall;
    CurrentBall = Ball;
    // The old head must be stored before BallHead moves, or the older balls are lost.
    Ball->Next = BallHead;
    BallHead = Ball;
    ++BallTotal;
    ++ListEdits;
    Ball->Polygons = Polygons;
    Ball->Radius = Radius;
    Ball->Weight = Weight;
    Ball->ColorR = ColorR;
    Ball->ColorG = ColorG;
    Ball->ColorB = ColorB;
    Ball->X = X;
    Ball->Y = Y;
    Ball->SpeedX = SpeedX;
    Ball->SpeedY = SpeedY;
    Ball->TimeStep = 0;
}

std::int32_t BallCount() {
    return BallTotal;
}

void ClearBalls() {
    TBall* Ball = BallHead;
    while (Ball != nullptr) {
        // Read before the delete, since Next goes with the ball.
        TBall* Older = Ball->Next;
        delete Ball;
        Ball = Older;
    }
    BallHead = nullptr;
    BallTotal = 0;
    ++ListEdits;
}

// The last ball is the newest, at the head, so no walk is needed. An empty list leaves ListEdits
// unchanged.
void RemoveLastBall() {
    if (BallHead == nullptr) {
        return;
    }
    TBall* Newest = BallHead;
    BallHead = Newest->Next;
    --BallTotal;
    ++ListEdits;
    delete Newest;
}

void SetGravity(double Value) {
    Gravity = Value;
}
void SetLosses(double Value) {
    Losses = Value;
}
void SetOffsetX(double Value) {
    OffsetX = Value;
}
void SetOffsetY(double Value) {
    OffsetY = Value;
}
void SetOffset(double Value) {
    Offset = Value;
}

}  // namespace BallEngine
