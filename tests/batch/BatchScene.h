// What the batch tests share: a scene with contacts written as a ball file, the whole
// state as bits for comparisons, and the text of a file.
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
    Bits.push_back(static_cast<std::uint64_t>(CollisionModel));
    Bits.push_back(std::bit_cast<std::uint64_t>(Restitution));
    for (const double Wall : WallRestitution) {
        Bits.push_back(std::bit_cast<std::uint64_t>(Wall));
    }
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
