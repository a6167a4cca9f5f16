// What the batch tests share: the engine's state as the program starts, a scene with
// contacts written as a ball file, the whole state as bits for comparisons, and the
// text of a file.
#pragma once

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "BallFileWriter.h"

namespace BatchTesting {

// The whole text of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// The parameters, flags and counter as the process starts. Taken in a dynamic
// initializer, after the engine's constant ones and before any test runs.
struct TStartState {
    double Gravity = BallEngine::Gravity;
    double Losses = BallEngine::Losses;
    double OffsetX = BallEngine::OffsetX;
    double OffsetY = BallEngine::OffsetY;
    double Offset = BallEngine::Offset;
    bool ExtendedPhysics = BallEngine::ExtendedPhysics;
    bool WireMode = BallEngine::WireMode;
    std::int32_t CollisionCount = BallEngine::CollisionCount;

    void Restore() const {
        BallEngine::ClearBalls();
        BallEngine::Gravity = Gravity;
        BallEngine::Losses = Losses;
        BallEngine::OffsetX = OffsetX;
        BallEngine::OffsetY = OffsetY;
        BallEngine::Offset = Offset;
        BallEngine::ExtendedPhysics = ExtendedPhysics;
        BallEngine::WireMode = WireMode;
        BallEngine::CollisionCount = CollisionCount;
    }
};

inline const TStartState StartState;

// Every value of the state that a frame pass writes or reads, as bits: the balls from the
// head with all their fields, the counter, the parameters and the flags.
inline std::vector<std::uint64_t> StateBits() {
    using namespace BallEngine;
    std::vector<std::uint64_t> Bits;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Bits.push_back(static_cast<std::uint32_t>(Ball->Polygons));
        for (const double Value :
             {Ball->TimeStep, Ball->Radius, Ball->Weight, Ball->ColorR, Ball->ColorG, Ball->ColorB,
              Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY}) {
            Bits.push_back(std::bit_cast<std::uint64_t>(Value));
        }
    }
    Bits.push_back(static_cast<std::uint32_t>(CollisionCount));
    for (const double Value : {Gravity, Losses, OffsetX, OffsetY, Offset}) {
        Bits.push_back(std::bit_cast<std::uint64_t>(Value));
    }
    Bits.push_back(ExtendedPhysics);
    Bits.push_back(WireMode);
    return Bits;
}

// A crowded scene of Count balls in the lower half of the box, so that they collide from
// the first frames on, written to Path as a ball file.
inline void WriteCrowdedScene(const std::string& Path, int Count) {
    BallEngine::ClearBalls();
    std::mt19937_64 Random(20261221);
    std::uniform_real_distribution<double> Place(-4.5, 4.5);
    std::uniform_real_distribution<double> Low(-4.8, 0);
    std::uniform_real_distribution<double> Speed(-0.08, 0.08);
    std::uniform_real_distribution<double> Size(0.1, 0.45);
    std::uniform_real_distribution<double> Weight(0.5, 3);
    for (int Index = 0; Index < Count; ++Index) {
        BallEngine::AddBall(8 + Index % 12, Size(Random), Weight(Random), 0.9, 0.2, 0.1,
                            Place(Random), Low(Random), Speed(Random), Speed(Random));
    }
    BallEngine::SaveBallsToPath(Path);
    BallEngine::ClearBalls();
}

}  // namespace BatchTesting
