// A fixture for engine tests: the engine's state is process-wide, so every case starts
// and ends with the engine's own start state: an empty list and the parameters, flags and
// counter at their start values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "BallEngine.h"

namespace EngineTesting {

inline void RestoreEngineState() {
    BallEngine::RestoreStartState();
}

// A ball's values as AddBall takes them, for building worlds in tables.
struct TBallValues {
    double Radius = 0.1;
    double X = 0;
    double Y = 0;
    double SpeedX = 0;
    double SpeedY = 0;
    double Weight = 1;
};

inline BallEngine::TBall* Add(const TBallValues& Values) {
    BallEngine::AddBall(20, Values.Radius, Values.Weight, 0.5, 0.5, 0.5, Values.X, Values.Y,
                        Values.SpeedX, Values.SpeedY);
    return BallEngine::BallHead;
}

// The balls from the head of the list, newest first.
inline std::vector<BallEngine::TBall*> ListFromHead() {
    std::vector<BallEngine::TBall*> Balls;
    for (BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    return Balls;
}

// Equal values, or both not a number.
inline bool SameValue(double A, double B) {
    return A == B || (std::isnan(A) && std::isnan(B));
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { RestoreEngineState(); }
    void TearDown() override { RestoreEngineState(); }
};

}  // namespace EngineTesting
