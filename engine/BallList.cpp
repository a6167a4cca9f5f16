// The ball list and the world parameters.
#include "BallEngine.h"

namespace BallEngine {

TBall* BallHead = nullptr;
TBall* CurrentBall = nullptr;

double Gravity = 9.81;
double Losses = 1.0;
double OffsetX = 0.05;
double OffsetY = 0.05;
double Offset = 0.01;

bool ExtendedPhysics = true;
bool WireMode = false;

std::int32_t CollisionCount = 0;

void ResetBallList() {
    BallHead = nullptr;
}

void AddBall(std::int32_t Polygons, double Radius, double Weight, double ColorR, double ColorG,
             double ColorB, double X, double Y, double SpeedX, double SpeedY) {
    // Allocate first: if that fails, the list and the cursor stay as they were.
    TBall* Ball = new TBall;
    CurrentBall = Ball;
    Ball->Next = BallHead;
    BallHead = Ball;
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
    std::uint32_t Count = 0;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        ++Count;
    }
    return static_cast<std::int32_t>(Count);
}

void ClearBalls() {
    TBall* Ball = BallHead;
    while (Ball != nullptr) {
        TBall* Older = Ball->Next;
        delete Ball;
        Ball = Older;
    }
    BallHead = nullptr;
}

void RemoveLastBall() {
    if (BallHead == nullptr) {
        return;
    }
    TBall* Newest = BallHead;
    BallHead = Newest->Next;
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
