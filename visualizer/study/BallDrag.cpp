#include "BallDrag.h"

#include <cmath>

namespace Study {

namespace {
// The span of mouse motion that gives a released ball its speed.
constexpr std::uint64_t ThrowSpanMs = 100;
}  // namespace

BallEngine::TBall* BallAt(TPlanePoint Point) {
    BallEngine::TBall* Nearest = nullptr;
    double NearestDistance = 0;
    for (BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        const double Distance = std::hypot(Ball->X - Point.X, Ball->Y - Point.Y);
        if (Distance <= Ball->Radius && (Nearest == nullptr || Distance < NearestDistance)) {
            Nearest = Ball;
            NearestDistance = Distance;
        }
    }
    return Nearest;
}

bool IsInList(const BallEngine::TBall* Ball) {
    for (const BallEngine::TBall* Each = BallEngine::BallHead; Each != nullptr; Each = Each->Next) {
        if (Each == Ball) {
            return true;
        }
    }
    return false;
}

void TBallDrag::Grab(BallEngine::TBall* Grabbed, TPlanePoint Point, std::uint64_t Time) {
    Ball = Grabbed;
    Samples.clear();
    Record(Point, Time);
    Hold();
}

void TBallDrag::MoveTo(TPlanePoint Point, std::uint64_t Time) {
    if (Ball == nullptr) {
        return;
    }
    Record(Point, Time);
    Hold();
}

void TBallDrag::Hold() {
    if (Ball == nullptr) {
        return;
    }
    if (!IsInList(Ball)) {
        Ball = nullptr;  // cleared or removed while held
        return;
    }
    Ball->X = Samples.back().Point.X;
    Ball->Y = Samples.back().Point.Y;
    Ball->SpeedX = 0;
    Ball->SpeedY = 0;
}

void TBallDrag::Release(std::uint64_t Time, double StepMs) {
    Hold();
    if (Ball == nullptr) {
        return;
    }
    const TPlanePoint Speed = MouseSpeed(Time);
    Ball->SpeedX = -Speed.X * StepMs;
    Ball->SpeedY = -Speed.Y * StepMs;
    Ball = nullptr;
}

void TBallDrag::Record(TPlanePoint Point, std::uint64_t Time) {
    if (!Samples.empty() && Time < Samples.back().Time) {
        Time = Samples.back().Time;  // time stamps from another clock never run backwards here
    }
    Samples.push_back({Time, Point});
    // Keeps one sample at or before the start of the span: the mouse stood there until
    // the next one.
    while (Samples.size() > 2 && Samples[1].Time + ThrowSpanMs <= Time) {
        Samples.pop_front();
    }
}

// Between two motion events the mouse stood still, so its place at the start of the span
// is that of the last sample before it.
TPlanePoint TBallDrag::MouseSpeed(std::uint64_t Time) const {
    const TSample& Last = Samples.back();
    if (Time < Last.Time) {
        Time = Last.Time;
    }
    const TSample* From = &Samples.front();
    std::uint64_t Span = Time - From->Time;
    if (Span >= ThrowSpanMs) {
        for (const TSample& Sample : Samples) {
            if (Sample.Time + ThrowSpanMs <= Time) {
                From = &Sample;
            }
        }
        Span = ThrowSpanMs;
    }
    if (Span == 0) {
        return {};
    }
    return {(Last.Point.X - From->Point.X) / static_cast<double>(Span),
            (Last.Point.Y - From->Point.Y) / static_cast<double>(Span)};
}

}  // namespace Study
