// The hand-over index: a grid for finding neighbours, the touching pairs in list order,
// the collision pass that walks them, and the frame pass built on it.
#include "HandOverPass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Collisions.h"

namespace BallEngine {

THandOverTuning HandOverTuning;

namespace {

// The grid spans this far on each side of the centre, a little beyond the walls.
constexpr double GridHalfWidth = 6.0;
// Cells are a little wider than two radii, so that rounding in the distance can never
// hide a touching pair in a cell that is not a neighbour.
constexpr double CellMargin = 1e-6;
// Rough costs of the index's steps, in pair tests of the plain loop.
constexpr double ContactCost = 2;
constexpr double RefreshCost = 4;
constexpr double ScanCost = 0.25;

bool SameBits(double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

}  // namespace

void THandOverIndex::Rebuild() {
    Balls.clear();
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    const std::int32_t Total = Count();
    Entries.resize(Total);
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        Copy(Position);
    }
    UsePlainLoop = Total < 2 || Total < HandOverTuning.MinBalls;
    if (UsePlainLoop) {
        return;
    }
    Budget = HandOverTuning.WorkRatio * 0.5 * static_cast<double>(Total) * (Total - 1);
    Work = 0;

    ChooseGrid();
    CellHead.assign(static_cast<std::size_t>(Side) * Side, -1);
    LargeBalls.clear();
    if (Contacts.size() < Balls.size()) {
        Contacts.resize(Total);
    }
    Links.resize(Total);
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        Contacts[Position].Older.clear();
        Contacts[Position].Newer.clear();
    }
    Rows.Reset(Balls.size());

    // Each ball is tested against those placed before it, so every pair once.
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        Take(Position);
        Place(Position);
        TestNeighbours(Position, true);
        if (OverBudget()) {
            UsePlainLoop = true;
            return;
        }
    }
    Work = 0;
}

void THandOverIndex::ChooseGrid() {
    // The grid's cells follow the radii of nearly all balls; a few much larger ones are
    // kept out of it rather than making every cell large.
    Radii.clear();
    for (const TBall* Ball : Balls) {
        if (std::isfinite(Ball->Radius)) {
            Radii.push_back(std::max(Ball->Radius, 0.0));
        }
    }
    GridRadius = 0;
    if (!Radii.empty()) {
        const double Largest = *std::max_element(Radii.begin(), Radii.end());
        const std::size_t Outliers = Balls.size() / 64 + 4;
        GridRadius = Largest;
        if (Radii.size() > Outliers) {
            const auto Quantile = Radii.end() - 1 - Outliers;
            std::nth_element(Radii.begin(), Quantile, Radii.end());
            if (Largest > 2 * *Quantile) {
                GridRadius = *Quantile;
            }
        }
    }
    const double MaxSide =
        std::floor(std::sqrt(std::max(4096.0, 16.0 * static_cast<double>(Balls.size()))));
    const double Reach = 2 * GridRadius * (1 + CellMargin);
    const double Fitting = Reach > 0 ? std::floor(2 * GridHalfWidth / Reach) : MaxSide;
    Side = static_cast<std::int32_t>(std::clamp(Fitting, 1.0, MaxSide));
    GridOrigin = -GridHalfWidth;
    CellsPerUnit = Side / (2 * GridHalfWidth);
}

std::int32_t THandOverIndex::CellFor(double X, double Y) const {
    auto Column = [this](double Value) {
        const double Scaled = (Value - GridOrigin) * CellsPerUnit;
        if (!(Scaled >= 0)) {
            return 0;
        }
        if (Scaled >= Side) {
            return Side - 1;
        }
        return static_cast<std::int32_t>(Scaled);
    };
    return Column(Y) * Side + Column(X);
}

std::int32_t THandOverIndex::ClassOf(const TBall& Ball) const {
    // A coordinate that is not a number makes every distance NaN; a radius that is not a
    // number or is minus infinity makes every sum of radii fail the test.
    if (std::isnan(Ball.X) || std::isnan(Ball.Y) ||
        !(Ball.Radius > -std::numeric_limits<double>::infinity())) {
        return Inert;
    }
    if (!(Ball.Radius <= GridRadius)) {
        return Large;
    }
    return CellFor(Ball.X, Ball.Y);
}

void THandOverIndex::Copy(std::int32_t Position) {
    const TBall& Ball = *Balls[Position];
    TEntry& Entry = Entries[Position];
    Entry.X = Ball.X;
    Entry.Y = Ball.Y;
    Entry.Reach = std::max(Ball.Radius, 0.0);
}

void THandOverIndex::Take(std::int32_t Position) {
    Copy(Position);
    Entries[Position].Class = ClassOf(*Balls[Position]);
}

void THandOverIndex::Place(std::int32_t Position) {
    TEntry& Entry = Entries[Position];
    if (Entry.Class >= 0) {
        const std::int32_t Head = CellHead[Entry.Class];
        Entry.Next = Head;
        Links[Position].Prev = -1;
        if (Head >= 0) {
            Links[Head].Prev = Position;
        }
        CellHead[Entry.Class] = Position;
    } else if (Entry.Class == Large) {
        Links[Position].LargeSlot = static_cast<std::int32_t>(LargeBalls.size());
        LargeBalls.push_back(Position);
    }
}

void THandOverIndex::Unplace(std::int32_t Position) {
    const TEntry& Entry = Entries[Position];
    const TLinks& Link = Links[Position];
    if (Entry.Class >= 0) {
        if (Link.Prev >= 0) {
            Entries[Link.Prev].Next = Entry.Next;
        } else {
            CellHead[Entry.Class] = Entry.Next;
        }
        if (Entry.Next >= 0) {
            Links[Entry.Next].Prev = Link.Prev;
        }
    } else if (Entry.Class == Large) {
        const std::int32_t Last = LargeBalls.back();
        LargeBalls[Link.LargeSlot] = Last;
        Links[Last].LargeSlot = Link.LargeSlot;
        LargeBalls.pop_back();
    }
}

void THandOverIndex::Refresh(std::int32_t Position) {
    Work += RefreshCost;
    RemoveContacts(Position);
    TEntry& Entry = Entries[Position];
    const std::int32_t Before = Entry.Class;
    Take(Position);
    const std::int32_t After = Entry.Class;
    if (After != Before) {
        Entry.Class = Before;
        Unplace(Position);
        Entry.Class = After;
        Place(Position);
    }
    TestNeighbours(Position, false);
}

// Whether the pair can be in contact at all, from the copies of the centres: a touching
// pair is never rejected. If the exact test finds contact, the computed distance is at
// least |dx| (1 - 2 ulp) and the computed sum of the radii at most the sum of the reaches
// (1 + 1 ulp), so |dx| stays below the bound's relative margin; a distance small enough
// to vanish when squared stays below its absolute margin. NaN is never rejected here.
bool THandOverIndex::MayTouch(const TEntry& A, const TEntry& B) {
    const double Bound = (A.Reach + B.Reach) * (1 + CellMargin) + 1e-150;
    return !(std::fabs(B.X - A.X) > Bound) && !(std::fabs(B.Y - A.Y) > Bound);
}

void THandOverIndex::TestNeighbours(std::int32_t Position, bool EarlierOnly) {
    const TEntry& Entry = Entries[Position];
    const std::int32_t Class = Entry.Class;
    if (Class == Inert) {
        return;
    }
    const std::int32_t Limit = EarlierOnly ? Position : Count();
    if (Class == Large) {
        for (std::int32_t Other = 0; Other < Limit; ++Other) {
            const TEntry& Candidate = Entries[Other];
            if (Other != Position && Candidate.Class != Inert) {
                Work += ScanCost;
                if (MayTouch(Entry, Candidate)) {
                    TestPair(Position, Other);
                }
            }
        }
        return;
    }
    const std::int32_t Row = Class / Side;
    const std::int32_t Column = Class % Side;
    const std::int32_t FirstColumn = std::max(Column - 1, 0);
    const std::int32_t LastColumn = std::min(Column + 1, Side - 1);
    for (std::int32_t CellRow = std::max(Row - 1, 0); CellRow <= std::min(Row + 1, Side - 1);
         ++CellRow) {
        for (std::int32_t CellColumn = FirstColumn; CellColumn <= LastColumn; ++CellColumn) {
            for (std::int32_t Other = CellHead[CellRow * Side + CellColumn]; Other >= 0;) {
                const TEntry& Candidate = Entries[Other];
                if (Other != Position && Other < Limit) {
                    Work += ScanCost;
                    if (MayTouch(Entry, Candidate)) {
                        TestPair(Position, Other);
                    }
                }
                Other = Candidate.Next;
            }
        }
    }
    for (const std::int32_t Other : LargeBalls) {
        if (Other < Limit && MayTouch(Entry, Entries[Other])) {
            TestPair(Position, Other);
        }
    }
}

void THandOverIndex::TestPair(std::int32_t Position, std::int32_t Other) {
    Work += 1;
    const std::int32_t Newer = std::min(Position, Other);
    const std::int32_t Older = std::max(Position, Other);
    if (InContact(*Balls[Newer], *Balls[Older])) {
        AddContact(Newer, Older);
    }
}

void THandOverIndex::AddContact(std::int32_t Newer, std::int32_t Older) {
    Work += ContactCost;
    std::vector<std::int32_t>& Row = Contacts[Newer].Older;
    if (Row.empty()) {
        Rows.Mark(Newer);
    }
    Row.insert(std::upper_bound(Row.begin(), Row.end(), Older), Older);
    Contacts[Older].Newer.push_back(Newer);
}

void THandOverIndex::RemoveContacts(std::int32_t Position) {
    std::vector<std::int32_t>& Older = Contacts[Position].Older;
    for (const std::int32_t Other : Older) {
        Work += ContactCost;
        std::vector<std::int32_t>& Back = Contacts[Other].Newer;
        *std::find(Back.begin(), Back.end(), Position) = Back.back();
        Back.pop_back();
    }
    if (!Older.empty()) {
        Older.clear();
        Rows.Unmark(Position);
    }
    for (const std::int32_t Other : Contacts[Position].Newer) {
        Work += ContactCost;
        std::vector<std::int32_t>& Row = Contacts[Other].Older;
        Row.erase(std::lower_bound(Row.begin(), Row.end(), Position));
        if (Row.empty()) {
            Rows.Unmark(Other);
        }
    }
    Contacts[Position].Newer.clear();
}

void THandOverIndex::ResolvePass() {
    if (UsePlainLoop) {
        PlainPassAfter(0, 0);
        return;
    }
    std::int32_t Newer = Rows.Next(0);
    std::int32_t Older = Newer >= 0 ? Contacts[Newer].Older.front() : 0;
    while (Newer >= 0) {
        TBall& A = *Balls[Newer];
        TBall& B = *Balls[Older];
        const double AX = A.X, AY = A.Y, BX = B.X, BY = B.Y;
        ResolveContact(A, B);
        // A nudge by zero leaves the contacts as they were.
        if (!SameBits(AX, A.X) || !SameBits(AY, A.Y)) {
            Refresh(Newer);
        }
        if (!SameBits(BX, B.X) || !SameBits(BY, B.Y)) {
            Refresh(Older);
        }
        if (OverBudget()) {
            UsePlainLoop = true;
            PlainPassAfter(Newer, Older);
            return;
        }
        // The next touching pair after (Newer, Older) in list order.
        const std::vector<std::int32_t>& Row = Contacts[Newer].Older;
        const auto Later = std::upper_bound(Row.begin(), Row.end(), Older);
        if (Later != Row.end()) {
            Older = *Later;
        } else {
            Newer = Rows.Next(Newer + 1);
            if (Newer >= 0) {
                Older = Contacts[Newer].Older.front();
            }
        }
    }
    Work = 0;
}

void THandOverIndex::BallMoved(std::int32_t Position) {
    if (UsePlainLoop) {
        Copy(Position);
    } else {
        Refresh(Position);
    }
}

void THandOverIndex::PlainPassAfter(std::int32_t Newer, std::int32_t Older) {
    // The pairs after (Newer, Older) in list order, each tested when it is reached. The
    // copies of the centres let most pairs that cannot touch be passed over quickly.
    const std::int32_t Total = Count();
    for (std::int32_t First = Newer; First + 1 < Total; ++First) {
        TEntry& EntryA = Entries[First];
        for (std::int32_t Second = First == Newer ? Older + 1 : First + 1; Second < Total;
             ++Second) {
            TEntry& EntryB = Entries[Second];
            if (!MayTouch(EntryA, EntryB)) {
                continue;
            }
            TBall& A = *Balls[First];
            TBall& B = *Balls[Second];
            if (InContact(A, B)) {
                ResolveContact(A, B);
                EntryA.X = A.X;
                EntryA.Y = A.Y;
                EntryB.X = B.X;
                EntryB.Y = B.Y;
            }
        }
    }
}

void HandOverAdvanceAndDrawBalls() {
    if (BallHead == nullptr) {
        return;
    }
    CurrentBall = BallHead;
    if (CurrentBall->Next == nullptr) {
        StepBall(CurrentBall);
        DrawBall(CurrentBall);
        return;
    }
    static THandOverIndex FrameIndex;
    FrameIndex.Rebuild();
    const std::int32_t Total = FrameIndex.Count();
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        CurrentBall = FrameIndex.At(Position);
        FrameIndex.ResolvePass();
        StepBall(CurrentBall);
        FrameIndex.BallMoved(Position);
        DrawBall(CurrentBall);
    }
    CurrentBall = nullptr;
}

void HandOverResolveCollisions() {
    if (BallCount() < 2) {
        return;
    }
    static THandOverIndex Index;
    Index.Rebuild();
    Index.ResolvePass();
}

}  // namespace BallEngine
