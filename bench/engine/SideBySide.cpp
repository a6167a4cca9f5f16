// The frame pass of this build timed on saved worlds, for comparing two builds of the
// engine side by side: `make DIR` saves the worlds (settled by this build), `time DIR
// WORLD REPEATS` times frames of one of them from its saved state and prints, per
// repeat, the seconds of one frame, the contacts resolved in it and a digest of the state
// after the frames, so that two builds can be seen to compute the same bits. It uses only
// the ball list, the parameters and the frame pass, which every build of the engine has;
// scripts/compare-first-release.sh builds it against the first release too and runs the
// two in turn.
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "Worlds.h"

namespace {

using namespace BallEngine;

struct TWorld {
    const char* Name;
    int Balls;
    int Settling;  // frames run before the world is saved
    int Frames;    // frames timed
    Worlds::TBalls (*Make)(int Balls);
};

Worlds::TBalls Sparse(int Balls) {
    return Worlds::RandomBalls(Balls, 0.01, 0.05);
}
Worlds::TBalls Dense(int Balls) {
    return Worlds::RandomBalls(Balls, 0.5, 0.5);
}
Worlds::TBalls Pile(int Balls) {
    return Worlds::PileBalls(Balls);
}

// The worlds of the engine benchmark, the same seeds and ages.
const TWorld AllWorlds[] = {
    {"sparse-1000", 1000, 20, 4, Sparse},
    {"sparse-10000", 10000, 20, 4, Sparse},
    {"dense-300", 300, 20, 4, Dense},
    {"pile-2000", 2000, Worlds::PileSettlingFrames, 1, Pile},
    {"pile-3000", 3000, Worlds::PileSettlingFrames, 1, Pile},
    {"pile-10000", 10000, 5, 1, Pile},
    {"new-pile-3000", 3000, 0, 1, Pile},
};

const TWorld* Find(const std::string& Name) {
    for (const TWorld& World : AllWorlds) {
        if (Name == World.Name) {
            return &World;
        }
    }
    return nullptr;
}

void StartAfresh() {
    ClearBalls();
    Gravity = 9.81;
    Losses = 1;
    OffsetX = 0.05;
    OffsetY = 0.05;
    ExtendedPhysics = true;
    CollisionCount = 0;
}

// The saved state: the contact count, then every ball from the oldest, its fields
// without the link.
struct TSaved {
    std::int32_t Collisions = 0;
    std::vector<TBall> Balls;  // oldest first
};

bool Save(const std::string& Path) {
    TSaved Saved;
    Saved.Collisions = CollisionCount;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Saved.Balls.insert(Saved.Balls.begin(), *Ball);
    }
    std::ofstream Out(Path, std::ios::binary);
    const std::uint64_t Count = Saved.Balls.size();
    Out.write(reinterpret_cast<const char*>(&Saved.Collisions), sizeof Saved.Collisions);
    Out.write(reinterpret_cast<const char*>(&Count), sizeof Count);
    Out.write(reinterpret_cast<const char*>(Saved.Balls.data()),
              static_cast<std::streamsize>(Count * sizeof(TBall)));
    return static_cast<bool>(Out);
}

bool Load(const std::string& Path, TSaved& Saved) {
    std::ifstream In(Path, std::ios::binary);
    std::uint64_t Count = 0;
    In.read(reinterpret_cast<char*>(&Saved.Collisions), sizeof Saved.Collisions);
    In.read(reinterpret_cast<char*>(&Count), sizeof Count);
    Saved.Balls.resize(Count);
    In.read(reinterpret_cast<char*>(Saved.Balls.data()),
            static_cast<std::streamsize>(Count * sizeof(TBall)));
    return static_cast<bool>(In);
}

void Restore(const TSaved& Saved) {
    StartAfresh();
    for (const TBall& Ball : Saved.Balls) {
        AddBall(Ball.Polygons, Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY);
        BallHead->TimeStep = Ball.TimeStep;
    }
    CollisionCount = Saved.Collisions;
}

// FNV-1a over the bits of every ball's moving fields and the count.
std::uint64_t Digest() {
    std::uint64_t Hash = 14695981039346656037u;
    auto Mix = [&Hash](std::uint64_t Value) {
        for (int Byte = 0; Byte < 8; ++Byte) {
            Hash = (Hash ^ ((Value >> (8 * Byte)) & 0xff)) * 1099511628211u;
        }
    };
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Mix(std::bit_cast<std::uint64_t>(Ball->X));
        Mix(std::bit_cast<std::uint64_t>(Ball->Y));
        Mix(std::bit_cast<std::uint64_t>(Ball->SpeedX));
        Mix(std::bit_cast<std::uint64_t>(Ball->SpeedY));
    }
    Mix(static_cast<std::uint32_t>(CollisionCount));
    return Hash;
}

int MakeAll(const std::string& Folder) {
    for (const TWorld& World : AllWorlds) {
        StartAfresh();
        Worlds::AddBalls(World.Make(World.Balls));
        for (int Frame = 0; Frame < World.Settling; ++Frame) {
            AdvanceAndDrawBalls();
        }
        if (!Save(Folder + "/" + World.Name)) {
            std::fprintf(stderr, "cannot write %s/%s\n", Folder.c_str(), World.Name);
            return 1;
        }
    }
    return 0;
}

int Time(const std::string& Folder, const TWorld& World, int Repeats) {
    TSaved Saved;
    if (!Load(Folder + "/" + World.Name, Saved)) {
        std::fprintf(stderr, "cannot read %s/%s\n", Folder.c_str(), World.Name);
        return 1;
    }
    for (int Repeat = 0; Repeat < Repeats; ++Repeat) {
        Restore(Saved);
        const auto Start = std::chrono::steady_clock::now();
        for (int Frame = 0; Frame < World.Frames; ++Frame) {
            AdvanceAndDrawBalls();
        }
        const double Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        const std::uint32_t Contacts = static_cast<std::uint32_t>(CollisionCount) -
                                       static_cast<std::uint32_t>(Saved.Collisions);
        std::printf("%s %.9f %.1f %016llx\n", World.Name, Seconds / World.Frames,
                    static_cast<double>(Contacts) / World.Frames,
                    static_cast<unsigned long long>(Digest()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        return MakeAll(argv[2]);
    }
    if (argc == 5 && std::strcmp(argv[1], "time") == 0) {
        if (const TWorld* World = Find(argv[3])) {
            return Time(argv[2], *World, std::stoi(argv[4]));
        }
    }
    std::fprintf(stderr, "usage: %s make DIR | time DIR WORLD REPEATS\n", argv[0]);
    return 2;
}
