// Randomized worlds from fixed seeds, run for many frames by the production frame pass
// and by the plain pair loops, compared bit for bit after every frame, with balls added, removed,
// cleared and moved and parameters changed in between; the same with the contact index's
// memory bounded so that it counts contacts instead of listing them; and the pile of balls
// that the control window's defaults make, from its fall to its settled heap.
#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "ContactIndex.h"
#include "TwoWorlds.h"
#include "Worlds.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
const double QuietNaN = std::numeric_limits<double>::quiet_NaN();
const double NegativeNaN = -std::numeric_limits<double>::quiet_NaN();
const double PayloadNaN = std::bit_cast<double>(std::uint64_t{0x7ff80000deadbeef});

#ifdef NDEBUG
constexpr int Frames = 400;
constexpr int FewestBalls = 40;
constexpr int MoreBalls = 80;
constexpr int PileBalls = 300;
constexpr int PileFrames = 800;
#else
// Sanitizer and debug builds: a shorter run of the same kinds of worlds.
constexpr int Frames = 100;
constexpr int FewestBalls = 30;
constexpr int MoreBalls = 60;
constexpr int PileBalls = 120;
constexpr int PileFrames = 600;
#endif

enum class TKind {
    Sparse,   // small balls spread over the box
    Crowded,  // many contacts, chains of nudges
    Dense,    // nearly every ball touches many others
    Aligned,  // positions on a lattice: exact touches, coincident centres, cell borders
    Odd,      // not-a-number, infinite, zero, negative and huge values everywhere
    Mixed,    // a few very large balls among small ones
};

// The memory bound of the contact index during a run.
enum class TBound {
    Default,
    Zero,       // counting from the start
    JustAbove,  // a few bytes above what the indexes hold before each frame: the lists
                // overflow part-way through frames, passes and rebuilds
};

struct TRandomWorld {
    TKind Kind;
    std::uint64_t Seed;
    TBound Bound = TBound::Default;
};

// Sets the contact index's memory bound for the life of a test.
class TBoundSet {
public:
    TBoundSet() : Before(ContactMemoryBound()) {}
    TBoundSet(const TBoundSet&) = delete;
    TBoundSet& operator=(const TBoundSet&) = delete;
    ~TBoundSet() { SetContactMemoryBound(Before); }

private:
    std::size_t Before;
};

std::string KindName(TKind Kind) {
    switch (Kind) {
        case TKind::Sparse:
            return "Sparse";
        case TKind::Crowded:
            return "Crowded";
        case TKind::Dense:
            return "Dense";
        case TKind::Aligned:
            return "Aligned";
        case TKind::Odd:
            return "Odd";
        case TKind::Mixed:
            return "Mixed";
    }
    return "";
}

// Worlds are shown by their test names.
void PrintTo(const TRandomWorld& World, std::ostream* Out) {
    *Out << KindName(World.Kind) << " " << World.Seed;
}

// Draws of its own, so that worlds do not depend on the library's distributions.
class TDraws {
public:
    explicit TDraws(std::uint64_t Seed) : Engine(Seed) {}
    double Unit() { return static_cast<double>(Engine() >> 11) * 0x1.0p-53; }
    double Between(double Low, double High) { return Low + (High - Low) * Unit(); }
    int Below(int Count) { return static_cast<int>(Engine() % static_cast<std::uint64_t>(Count)); }
    bool Chance(double Probability) { return Unit() < Probability; }
    template <std::size_t Size>
    double Pick(const double (&Values)[Size]) {
        return Values[Below(static_cast<int>(Size))];
    }

private:
    std::mt19937_64 Engine;
};

const double OddValues[] = {QuietNaN, NegativeNaN, PayloadNaN, Inf,     -Inf, 0.0,  -0.0,
                            1e300,    -1e300,      1e-310,     -1e-310, 6,    -0.5, 1e-300};
const double OddRadii[] = {QuietNaN, PayloadNaN, Inf, -Inf, 0.0, -0.0, -0.2, 6, 5, 1e300, 1e-310};
const double OddOffsets[] = {0.05, 0.0, -0.0, -0.05, 1e300, -1e300, QuietNaN, Inf, -Inf, 3, 1e-300};

class DifferentialTest : public TwoWorldsTest, public ::testing::WithParamInterface<TRandomWorld> {
protected:
    void AddRandomBall(TDraws& Draw, TKind Kind) {
        double Radius = 0.05, X = 0, Y = 0, SpeedX = 0, SpeedY = 0;
        double Weight = Draw.Between(0.1, 3);
        const double Speed = Draw.Between(0.0, 0.08);
        SpeedX = Draw.Between(-Speed, Speed);
        SpeedY = Draw.Between(-Speed, Speed);
        X = Draw.Between(-5, 5);
        Y = Draw.Between(-5, 5);
        switch (Kind) {
            case TKind::Sparse:
                Radius = Draw.Between(0.01, 0.08);
                break;
            case TKind::Crowded:
                Radius = Draw.Between(0.1, 0.35);
                break;
            case TKind::Dense:
                Radius = Draw.Between(0.3, 0.6);
                break;
            case TKind::Aligned:
                Radius = Draw.Chance(0.5) ? 0.25 : 0.125;
                X = 0.25 * Draw.Between(-20, 20);
                X = std::round(X * 4) / 4;
                Y = std::round(Draw.Between(-5, 5) * 4) / 4;
                if (Draw.Chance(0.3)) {
                    X = 0;
                    Y = 0;
                }
                SpeedX = Draw.Chance(0.5) ? 0 : 0.25;
                SpeedY = Draw.Chance(0.5) ? 0 : -0.125;
                Weight = Draw.Chance(0.3) ? 0 : 1;
                break;
            case TKind::Odd:
                Radius = Draw.Chance(0.3) ? Draw.Pick(OddRadii) : Draw.Between(0.05, 0.5);
                if (Draw.Chance(0.15))
                    X = Draw.Pick(OddValues);
                if (Draw.Chance(0.15))
                    Y = Draw.Pick(OddValues);
                if (Draw.Chance(0.15))
                    SpeedX = Draw.Pick(OddValues);
                if (Draw.Chance(0.15))
                    SpeedY = Draw.Pick(OddValues);
                if (Draw.Chance(0.2))
                    Weight = Draw.Pick(OddValues);
                break;
            case TKind::Mixed:
                Radius = Draw.Chance(0.04) ? Draw.Between(1, 4) : Draw.Between(0.02, 0.1);
                break;
        }
        AddToBoth(Draw.Below(40) - 5, Radius, Weight, Draw.Unit(), Draw.Unit(), Draw.Unit(), X, Y,
                  SpeedX, SpeedY);
    }

    void ChangeParameter(TDraws& Draw, TKind Kind) {
        const bool Odd = Kind == TKind::Odd || Draw.Chance(0.2);
        switch (Draw.Below(5)) {
            case 0:
                SetOffsetX(Odd ? Draw.Pick(OddOffsets) : Draw.Between(0, 0.1));
                break;
            case 1:
                SetOffsetY(Odd ? Draw.Pick(OddOffsets) : Draw.Between(0, 0.1));
                break;
            case 2: {
                const double Values[] = {1, 0.5, 0, -1, 1.5, QuietNaN, Inf};
                SetLosses(Odd ? Draw.Pick(Values) : Draw.Between(0.8, 1));
                break;
            }
            case 3: {
                const double Values[] = {9.81, 0, -9.81, QuietNaN, 1e308, -Inf};
                SetGravity(Odd ? Draw.Pick(Values) : Draw.Between(-10, 10));
                break;
            }
            default:
                ExtendedPhysics = !ExtendedPhysics;
                break;
        }
    }

    void ChangeBetweenFrames(TDraws& Draw, TKind Kind) {
        if (Draw.Chance(0.08)) {
            for (int Added = Draw.Below(4); Added >= 0; --Added) {
                AddRandomBall(Draw, Kind);
            }
        }
        if (Draw.Chance(0.05)) {
            ChangeBoth(RemoveLastBall);
        }
        if (Draw.Chance(0.005)) {
            ChangeBoth(ClearBalls);
            for (int Added = Draw.Below(30); Added >= 0; --Added) {
                AddRandomBall(Draw, Kind);
            }
        }
        if (Draw.Chance(0.04)) {
            ChangeParameter(Draw, Kind);
        }
        if (Draw.Chance(0.01)) {
            ChangeBoth([] { CollisionCount = std::numeric_limits<std::int32_t>::max() - 3; });
        }
        if (Draw.Chance(0.05)) {
            MoveOneBall(Draw, Kind);
        }
    }

    // Writes a new centre or radius into one ball of both lists, as a debugger or a
    // later feature might: the production pass must not keep what it knew of it.
    void MoveOneBall(TDraws& Draw, TKind Kind) {
        const int Count = BallCount();
        if (Count == 0) {
            return;
        }
        const int Position = Draw.Below(Count);
        const int Field = Draw.Below(3);
        const double Value = Field == 2                               ? Draw.Between(0, 0.4)
                             : Kind == TKind::Odd && Draw.Chance(0.3) ? Draw.Pick(OddValues)
                                                                      : Draw.Between(-5, 5);
        ChangeBoth([&] {
            TBall* Ball = BallHead;
            for (int Index = 0; Index < Position; ++Index) {
                Ball = Ball->Next;
            }
            (Field == 0 ? Ball->X : Field == 1 ? Ball->Y : Ball->Radius) = Value;
        });
    }
};

TEST_P(DifferentialTest, ProductionFramesMatchThePlainLoopsBitForBit) {
    const TRandomWorld& World = GetParam();
    TDraws Draw(World.Seed);
    if (World.Kind == TKind::Odd) {
        ChangeParameter(Draw, World.Kind);
        ChangeParameter(Draw, World.Kind);
    }
    const int Start = FewestBalls + Draw.Below(MoreBalls);
    for (int Added = 0; Added < Start; ++Added) {
        AddRandomBall(Draw, World.Kind);
    }
    const TBoundSet Bound;
    TDraws Slack(World.Seed + 1);
    bool Counted = false;
    for (int Frame = 0; Frame < Frames; ++Frame) {
        if (World.Bound == TBound::Zero) {
            SetContactMemoryBound(0);
        } else if (World.Bound == TBound::JustAbove) {
            const std::size_t Slacks[] = {0, 16, 256, 4096};
            SetContactMemoryBound(ContactMemoryHeld() + Slacks[Slack.Below(4)]);
        }
        if (Draw.Chance(0.03)) {
            RunPass(Production, Literal);
            const std::string Found = Difference(Production, Literal);
            ASSERT_TRUE(Found.empty()) << "standalone pass before frame " << Frame << ": " << Found;
        }
        RunFrame(Production, Literal);
        const std::string Found = Difference(Production, Literal);
        ASSERT_TRUE(Found.empty()) << "frame " << Frame << ": " << Found;
        Counted = Counted || FrameContactIndex().Counts();
        ChangeBetweenFrames(Draw, World.Kind);
    }
    EXPECT_EQ(Counted, World.Bound != TBound::Default);
}

std::vector<TRandomWorld> RandomWorlds() {
    std::vector<TRandomWorld> All;
    const TKind Kinds[] = {TKind::Sparse,  TKind::Crowded, TKind::Dense,
                           TKind::Aligned, TKind::Odd,     TKind::Mixed};
    // Two seeds of each kind, six apart from one kind to the next.
    std::uint64_t Seed = 20261221;
    for (const TKind Kind : Kinds) {
        All.push_back({Kind, Seed});
        All.push_back({Kind, Seed + 1});
        Seed += 6;
    }
    return All;
}

INSTANTIATE_TEST_SUITE_P(Seeds, DifferentialTest, ::testing::ValuesIn(RandomWorlds()),
                         [](const auto& Info) {
                             return KindName(Info.param.Kind) + "Production" +
                                    std::to_string(Info.param.Seed);
                         });

// One seed of each kind under each bound that makes the index count.
std::vector<TRandomWorld> BoundedWorlds() {
    std::vector<TRandomWorld> All;
    for (const TRandomWorld& World : RandomWorlds()) {
        if (World.Seed % 2 == 1) {
            All.push_back({World.Kind, World.Seed, TBound::Zero});
            All.push_back({World.Kind, World.Seed, TBound::JustAbove});
        }
    }
    return All;
}

INSTANTIATE_TEST_SUITE_P(Bounded, DifferentialTest, ::testing::ValuesIn(BoundedWorlds()),
                         [](const auto& Info) {
                             return KindName(Info.param.Kind) +
                                    (Info.param.Bound == TBound::Zero ? "Counting" : "Switching") +
                                    std::to_string(Info.param.Seed);
                         });

// Coincident balls, all copies of one record: every pair touches at first, and a pass
// spreads them. Compared after every frame with the index listing, counting from the
// start, and switching part-way.
class CoincidentTest : public TwoWorldsTest, public ::testing::WithParamInterface<TBound> {};

TEST_P(CoincidentTest, FramesMatchThePlainLoopsBitForBit) {
    constexpr int Balls = 150;
    for (int Added = 0; Added < Balls; ++Added) {
        AddToBoth(20, 0.1, 1, 0.5, 0.5, 0.5, 1.25, -2.5, 0.01, 0);
    }
    const TBoundSet Bound;
    for (int Frame = 0; Frame < 12; ++Frame) {
        if (GetParam() == TBound::Zero) {
            SetContactMemoryBound(0);
        } else if (GetParam() == TBound::JustAbove) {
            SetContactMemoryBound(ContactMemoryHeld() + 64);
        }
        RunFrame(Production, Literal);
        const std::string Found = Difference(Production, Literal);
        ASSERT_TRUE(Found.empty()) << "frame " << Frame << ": " << Found;
    }
    EXPECT_EQ(FrameContactIndex().Counts(), GetParam() != TBound::Default);
}

INSTANTIATE_TEST_SUITE_P(Bounds, CoincidentTest,
                         ::testing::Values(TBound::Default, TBound::Zero, TBound::JustAbove),
                         [](const auto& Info) {
                             return std::string(Info.param == TBound::Default ? "Listing"
                                                : Info.param == TBound::Zero  ? "Counting"
                                                                              : "Switching");
                         });

// The pile: balls of one radius, weight 1 and no speed dropped at random places under
// the initial parameters, compared after every frame from the fall until the heap has
// settled. Radius 0.1 is the control window's default and gives a low heap; 80 balls of
// radius 0.6 fill the box from the start, so that every nudge pushes balls into others,
// as thousands of small balls do.
struct TPile {
    const char* Name;
    double Radius;
    int Balls;
    int Frames;
};

class PileTest : public TwoWorldsTest, public ::testing::WithParamInterface<TPile> {};

TEST_P(PileTest, SettlingFramesMatchThePlainLoopsBitForBit) {
    const TPile& Pile = GetParam();
    for (const Worlds::TNewBall& Ball : Worlds::PileBalls(Pile.Balls, Pile.Radius)) {
        AddToBoth(Ball.Polygons, Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                  Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY);
    }
    std::int32_t Contacts = 0;
    for (int Frame = 0; Frame < Pile.Frames; ++Frame) {
        const std::int32_t Before = Production.Count;
        RunFrame(Production, Literal);
        const std::string Found = Difference(Production, Literal);
        ASSERT_TRUE(Found.empty()) << "frame " << Frame << ": " << Found;
        Contacts = Production.Count - Before;
    }
    // The settled heap still has contacts at every frame: the comparison covered them.
    EXPECT_GT(Contacts, 0);
}

const TPile Piles[] = {
    {"DefaultRadius", 0.1, PileBalls, PileFrames},
    {"FillingTheBox", 0.6, 80, PileFrames / 2},
};

INSTANTIATE_TEST_SUITE_P(Piles, PileTest, ::testing::ValuesIn(Piles),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
