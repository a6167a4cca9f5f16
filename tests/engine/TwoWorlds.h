// Two copies of one world, run side by side: one by the production passes, one by the
// plain pair loops, and compared bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "EngineFixture.h"
#include "LiteralPass.h"

namespace EngineTesting {

// The list and the values a frame writes, for one of the two copies. The parameters
// and flags are shared: both copies always run under the same ones.
struct TWorld {
    BallEngine::TBall* Head = nullptr;
    BallEngine::TBall* Cursor = nullptr;
    std::int32_t Balls = 0;
    std::int32_t Count = 0;
    std::vector<std::uint64_t> Drawn;  // what the drawer was handed, as bits

    void Enter() const {
        BallEngine::BallHead = Head;
        BallEngine::CurrentBall = Cursor;
        BallEngine::BallTotal = Balls;
        BallEngine::CollisionCount = Count;
    }
    void Leave() {
        Head = BallEngine::BallHead;
        Cursor = BallEngine::CurrentBall;
        Balls = BallEngine::BallTotal;
        Count = BallEngine::CollisionCount;
    }
    void Free() {
        Enter();
        BallEngine::ClearBalls();
        Leave();
    }
};

// Records what the frame pass hands the drawer, so that both copies can be shown to draw
// the same: for each ball a begin mark (3), its centre (1), its colour (2), its radius,
// polygons and wire mode (6) and an end mark (4), four words each.
struct TDrawRecorder {
    static inline std::vector<std::uint64_t>* Sink = nullptr;

    static void Put(std::uint64_t Tag, std::uint64_t A = 0, std::uint64_t B = 0,
                    std::uint64_t C = 0) {
        if (Sink != nullptr) {
            Sink->insert(Sink->end(), {Tag, A, B, C});
        }
    }
    static std::uint64_t Bits(double Value) { return std::bit_cast<std::uint64_t>(Value); }
    static void Draw(const BallEngine::TBall& Ball) {
        Put(3);
        Put(1, Bits(Ball.X), Bits(Ball.Y));
        Put(2, Bits(Ball.ColorR), Bits(Ball.ColorG), Bits(Ball.ColorB));
        Put(6, Bits(Ball.Radius), static_cast<std::uint32_t>(Ball.Polygons),
            BallEngine::WireMode ? 1 : 0);
        Put(4);
    }

    static void Install() { BallEngine::SetBallDrawer(Draw); }
    static void Remove() {
        BallEngine::SetBallDrawer(nullptr);
        Sink = nullptr;
    }
};

inline std::uint64_t Bits(double Value) {
    return std::bit_cast<std::uint64_t>(Value);
}

// Where the cursor points: a list position, -1 for none, -2 for a ball no longer listed.
inline std::int64_t CursorPosition(const TWorld& World) {
    if (World.Cursor == nullptr) {
        return -1;
    }
    std::int64_t Position = 0;
    for (const BallEngine::TBall* Ball = World.Head; Ball != nullptr; Ball = Ball->Next) {
        if (Ball == World.Cursor) {
            return Position;
        }
        ++Position;
    }
    return -2;
}

// Empty when both copies hold the same bits; otherwise the first difference.
inline std::string Difference(const TWorld& Production, const TWorld& Literal) {
    std::ostringstream Out;
    if (Production.Count != Literal.Count) {
        Out << "CollisionCount " << Production.Count << " vs " << Literal.Count;
        return Out.str();
    }
    if (CursorPosition(Production) != CursorPosition(Literal)) {
        Out << "CurrentBall at " << CursorPosition(Production) << " vs " << CursorPosition(Literal);
        return Out.str();
    }
    const BallEngine::TBall* A = Production.Head;
    const BallEngine::TBall* B = Literal.Head;
    for (int Position = 0; A != nullptr || B != nullptr; ++Position) {
        if (A == nullptr || B == nullptr) {
            Out << "lists of different lengths at " << Position;
            return Out.str();
        }
        const struct {
            const char* Name;
            std::uint64_t Left, Right;
        } Fields[] = {
            {"TimeStep", Bits(A->TimeStep), Bits(B->TimeStep)},
            {"Radius", Bits(A->Radius), Bits(B->Radius)},
            {"Weight", Bits(A->Weight), Bits(B->Weight)},
            {"Polygons", static_cast<std::uint32_t>(A->Polygons),
             static_cast<std::uint32_t>(B->Polygons)},
            {"ColorR", Bits(A->ColorR), Bits(B->ColorR)},
            {"ColorG", Bits(A->ColorG), Bits(B->ColorG)},
            {"ColorB", Bits(A->ColorB), Bits(B->ColorB)},
            {"X", Bits(A->X), Bits(B->X)},
            {"Y", Bits(A->Y), Bits(B->Y)},
            {"SpeedX", Bits(A->SpeedX), Bits(B->SpeedX)},
            {"SpeedY", Bits(A->SpeedY), Bits(B->SpeedY)},
        };
        for (const auto& Field : Fields) {
            if (Field.Left != Field.Right) {
                Out << "ball " << Position << " " << Field.Name << ": "
                    << std::bit_cast<double>(Field.Left) << " vs "
                    << std::bit_cast<double>(Field.Right) << std::hex << " (" << Field.Left
                    << " vs " << Field.Right << ")";
                return Out.str();
            }
        }
        A = A->Next;
        B = B->Next;
    }
    if (Production.Drawn != Literal.Drawn) {
        Out << "different drawing calls";
        return Out.str();
    }
    return {};
}

// Runs one frame, or one standalone collision pass, in each copy.
inline void RunFrame(TWorld& Production, TWorld& Literal) {
    for (TWorld* World : {&Production, &Literal}) {
        World->Drawn.clear();
        TDrawRecorder::Sink = &World->Drawn;
        World->Enter();
        if (World == &Production) {
            BallEngine::AdvanceAndDrawBalls();
        } else {
            BallEngine::LiteralAdvanceAndDrawBalls();
        }
        World->Leave();
    }
    TDrawRecorder::Sink = nullptr;
}

inline void RunPass(TWorld& Production, TWorld& Literal) {
    Production.Enter();
    BallEngine::ResolveCollisions();
    Production.Leave();
    Literal.Enter();
    BallEngine::LiteralResolveCollisions();
    Literal.Leave();
}

// A fixture holding the two copies, drawn by the recorder; it frees both and takes the
// recorder out.
class TwoWorldsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TDrawRecorder::Install();
    }
    void TearDown() override {
        Production.Free();
        Literal.Free();
        TDrawRecorder::Remove();
        EngineTest::TearDown();
    }

    // Adds the same ball to both copies.
    void AddToBoth(std::int32_t Polygons, double Radius, double Weight, double ColorR,
                   double ColorG, double ColorB, double X, double Y, double SpeedX, double SpeedY) {
        for (TWorld* World : {&Production, &Literal}) {
            World->Enter();
            BallEngine::AddBall(Polygons, Radius, Weight, ColorR, ColorG, ColorB, X, Y, SpeedX,
                                SpeedY);
            World->Leave();
        }
    }
    void AddToBoth(const TBallValues& Values) {
        AddToBoth(12, Values.Radius, Values.Weight, 0.25, 0.5, 0.75, Values.X, Values.Y,
                  Values.SpeedX, Values.SpeedY);
    }
    template <typename Change>
    void ChangeBoth(Change&& ChangeList) {
        for (TWorld* World : {&Production, &Literal}) {
            World->Enter();
            ChangeList();
            World->Leave();
        }
    }

    TWorld Production;
    TWorld Literal;
};

}  // namespace EngineTesting
