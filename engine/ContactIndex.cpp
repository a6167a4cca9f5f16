// The index of touching pairs: a grid for finding neighbours, the touching pairs in list
// order, and the collision pass that walks them.
#include "ContactIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>

#include "Collisions.h"
#include "ContactTest.h"
#include "FrameHook.h"

namespace BallEngine {

namespace {

// The grid spans this far on each side of the centre, a little beyond the walls.
constexpr double GridHalfWidth = 6.0;
// Cells are a little wider than two radii, so that rounding in the distance can never
// hide a touching pair in a cell that is not a neighbour.
constexpr double CellMargin = 1e-6;
// A ball keeps its near balls while its centre stays this share of the skin from its
// anchor on each axis; two such balls stay apart by a tenth of the skin. Near lists are
// kept when a ball can take this many nudges before it leaves its skin.
constexpr double DriftShare = 0.45;
constexpr double NudgesPerSkin = 4;
// Where the grid has this many cells a ball or more, a row of cells with one member has
// it tested alone: in such a grid most rows hold none or one.
constexpr std::int32_t CellsOfFewBalls = 4;

std::size_t MemoryBound = std::size_t{1} << 30;
// What every index holds together: the bound is the process's, not one index's.
std::size_t HeldByAll = 0;

bool SameBits(double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

}  // namespace

std::size_t ContactMemoryBound() {
    return MemoryBound;
}

void SetContactMemoryBound(std::size_t Bytes) {
    MemoryBound = Bytes;
}

std::size_t ContactMemoryHeld() {
    return HeldByAll;
}

TContactIndex::~TContactIndex() {
    HeldByAll -= Held;
}

void TContactIndex::Hold(std::size_t Bytes) {
    HeldByAll = HeldByAll - Held + Bytes;
    Held = Bytes;
}

bool TContactIndex::WithinBound(std::size_t Bytes) const {
    return Bytes <= MemoryBound && HeldByAll - Held <= MemoryBound - Bytes;
}

bool TContactIndex::HoldsList() const {
    std::size_t Position = 0;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next, ++Position) {
        if (Position >= Balls.size() || Balls[Position] != Ball) {
            return false;
        }
        const TDisc& Disc = Entries[Position].Disc;
        if (!SameBits(Disc.X, Ball->X) || !SameBits(Disc.Y, Ball->Y) ||
            !SameBits(Disc.Radius, Ball->Radius)) {
            return false;
        }
    }
    return Position == Balls.size();
}

void TContactIndex::Rebuild() {
    if (HoldsList()) {
        return;
    }
    Balls.clear();
    for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    const std::int32_t Total = Count();
    EmptyCells();
    Entries.resize(Total);
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        TakeDisc(Position);
    }
    Counting = false;
    Overflow = false;
    std::vector<std::int32_t>().swap(OlderTouching);
    ChooseGrid();
    LayGrid();
    Found.resize(Balls.size() + 1);
    Touching.resize(Total);
    Near.resize(Total);
    ListBytes = 0;
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        ListBytes +=
            (Touching[Position].capacity() + Near[Position].capacity()) * sizeof(std::int32_t);
    }
    if (!WithinBound(BytesBesideLists() + ListBytes)) {
        // Rows left from earlier lists are given back first.
        std::vector<std::vector<std::int32_t>>().swap(Touching);
        std::vector<std::vector<std::int32_t>>().swap(Near);
        Touching.resize(Total);
        Near.resize(Total);
        ListBytes = 0;
    }
    OtherBytes = BytesBesideLists();
    Hold(OtherBytes + ListBytes);
    if (!WithinBound(Held)) {
        StartCounting();
        return;
    }
    if (Skin > 0) {
        // The near relation is symmetric, so each ball's own scan gives its whole list.
        PlaceAll();
        for (std::int32_t Position = 0; Position < Total; ++Position) {
            FindNear(Position);
            if (!Afford(Near[Position], FoundCount)) {
                StartCounting();
                return;
            }
            Near[Position].assign(Found.data(), Found.data() + FoundCount);
        }
        for (std::int32_t Position = 0; Position < Total; ++Position) {
            FindContacts(Position, Total);
            if (!Afford(Touching[Position], FoundCount)) {
                StartCounting();
                return;
            }
            Touching[Position].assign(Found.data(), Found.data() + FoundCount);
            UpdateTouchingOlder(Position);
        }
        return;
    }
    // Each ball is tested against those placed before it, so every pair once. The
    // contacts of every ball come out in list order: first the newer ones found when it
    // was placed, then the older ones, each added when its ball is placed.
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        Near[Position].clear();
        FindContacts(Position, Position);
        Place(Position);
        if (!Afford(Touching[Position], FoundCount)) {
            StartCounting();
            return;
        }
        for (std::int32_t Index = 0; Index < FoundCount; ++Index) {
            std::vector<std::int32_t>& Row = Touching[Found[Index]];
            if (!Afford(Row, Row.size() + 1)) {
                StartCounting();
                return;
            }
            Row.push_back(Position);
            TouchingOlder.Mark(Found[Index]);
        }
        Touching[Position].assign(Found.data(), Found.data() + FoundCount);
    }
}

const TContactIndex::TCell& TContactIndex::EmptyCell() {
    // Kept in static storage, which keeps the cell's alignment wherever the stack is.
    static TCell Empty{};
    static const bool Filled = [] {
        for (TPair& Pair : Empty.Pairs) {
            std::fill(std::begin(Pair.X), std::end(Pair.X),
                      std::numeric_limits<double>::quiet_NaN());
        }
        std::fill(std::begin(Empty.Position), std::end(Empty.Position), Inert);
        return true;
    }();
    static_cast<void>(Filled);
    return Empty;
}

void TContactIndex::EmptyCells() {
    // Only the cells that the entries name hold members: emptying those is cheaper than
    // laying a grid of mostly empty cells anew.
    if (!CellsKnown) {
        return;
    }
    const TCell& Empty = EmptyCell();
    for (const TEntry& Entry : Entries) {
        if (Entry.Home >= 0) {
            Cells[Entry.Home] = Empty;
            CellCounts[Entry.Home] = 0;
            Spill[Entry.Home].clear();
        }
    }
    CellsEmptied = true;
}

void TContactIndex::LayGrid() {
    // An empty grid of the chosen size, each ball's home and anchor where it is now.
    const std::int32_t Total = Count();
    const std::size_t CellTotal = static_cast<std::size_t>(Side) * Side;
    if (!CellsEmptied || Cells.size() != CellTotal) {
        Cells.assign(CellTotal, EmptyCell());
        CellCounts.assign(CellTotal, 0);
        Spill.resize(CellTotal);
        for (std::vector<TMember>& Members : Spill) {
            Members.clear();
        }
    }
    CellsEmptied = false;
    FewInRow = static_cast<std::size_t>(Total) * CellsOfFewBalls <= CellTotal ? 1 : 0;
    CellsKnown = true;
    LargeBalls.clear();
    TouchingOlder.Reset(Balls.size());
    Anchors.resize(Total);
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        Entries[Position].Home = HomeOf(Entries[Position].Disc);
        Anchors[Position] = {Entries[Position].Disc.X, Entries[Position].Disc.Y};
    }
}

void TContactIndex::PlaceAll() {
    for (std::int32_t Position = 0; Position < Count(); ++Position) {
        Place(Position);
    }
}

std::size_t TContactIndex::BytesBesideLists() const {
    std::size_t Total = Balls.capacity() * sizeof(TBall*) + Entries.capacity() * sizeof(TEntry) +
                        Anchors.capacity() * sizeof(TAnchor) + Cells.capacity() * sizeof(TCell) +
                        (CellCounts.capacity() + LargeBalls.capacity() + Found.capacity() +
                         OlderTouching.capacity()) *
                            sizeof(std::int32_t) +
                        Radii.capacity() * sizeof(double) + TouchingOlder.Bytes() +
                        (Spill.capacity() + Touching.capacity() + Near.capacity()) *
                            sizeof(std::vector<std::int32_t>);
    for (const std::vector<TMember>& Members : Spill) {
        Total += Members.capacity() * sizeof(TMember);
    }
    return Total;
}

std::size_t TContactIndex::Bytes() const {
    std::size_t Total = BytesBesideLists();
    for (const std::vector<std::int32_t>& Row : Touching) {
        Total += Row.capacity() * sizeof(std::int32_t);
    }
    for (const std::vector<std::int32_t>& Row : Near) {
        Total += Row.capacity() * sizeof(std::int32_t);
    }
    return Total;
}

// Makes room in Row for Size positions when the bound allows it, growing it as a vector
// grows. False, with Overflow set, when it does not, or when the memory is not there.
inline bool TContactIndex::Afford(std::vector<std::int32_t>& Row, std::size_t Size) {
    return Size <= Row.capacity() || Grow(Row, Size);
}

bool TContactIndex::Grow(std::vector<std::int32_t>& Row, std::size_t Size) {
    const std::size_t Grown = std::max(Size, 2 * Row.capacity());
    const std::size_t Added = (Grown - Row.capacity()) * sizeof(std::int32_t);
    if (Overflow || !WithinBound(Held + Added)) {
        Overflow = true;
        return false;
    }
    try {
        Row.reserve(Grown);
    } catch (const std::bad_alloc&) {
        Overflow = true;
        return false;
    }
    ListBytes += Added;
    Hold(Held + Added);
    return true;
}

void TContactIndex::StartCounting() {
    // The lists are dropped, whatever state an update left them in, and the counts are
    // taken from the balls' discs. The grid then holds the centres as they are.
    Counting = true;
    Overflow = false;
    std::vector<std::vector<std::int32_t>>().swap(Touching);
    std::vector<std::vector<std::int32_t>>().swap(Near);
    ListBytes = 0;
    EmptyCells();
    ChooseGrid();
    LayGrid();
    PlaceAll();
    CountAll();
    OtherBytes = BytesBesideLists();
    Hold(OtherBytes);
}

void TContactIndex::CountAll() {
    const std::int32_t Total = Count();
    OlderTouching.assign(Total, 0);
    for (std::int32_t Position = 0; Position < Total; ++Position) {
        FindContacts(Position, Total);
        for (std::int32_t Index = 0; Index < FoundCount; ++Index) {
            OlderTouching[Position] += static_cast<std::int32_t>(Found[Index] > Position);
        }
        MarkCounted(Position);
    }
}

// The contacts in Found, of the ball at Position, added to the counts (Change 1) or taken
// from them (Change -1).
void TContactIndex::AddFound(std::int32_t Position, std::int32_t Change) {
    for (std::int32_t Index = 0; Index < FoundCount; ++Index) {
        const std::int32_t Other = Found[Index];
        if (Other < Position) {
            OlderTouching[Other] += Change;
            MarkCounted(Other);
        } else {
            OlderTouching[Position] += Change;
        }
    }
    MarkCounted(Position);
}

void TContactIndex::MarkCounted(std::int32_t Position) {
    if (OlderTouching[Position] > 0) {
        TouchingOlder.Mark(Position);
    } else {
        TouchingOlder.Unmark(Position);
    }
}

void TContactIndex::Recount(std::int32_t Position) {
    // The contacts of the disc the index holds go, those of the ball's disc come.
    FindContacts(Position, Count());
    AddFound(Position, -1);
    TakeDisc(Position);
    Follow(Position, HomeOf(Entries[Position].Disc));
    FindContacts(Position, Count());
    AddFound(Position, 1);
}

inline std::int32_t TContactIndex::NextOlder(std::int32_t Newer, std::int32_t After) {
    // The first ball after After in list order that the ball at Newer touches, or -1.
    if (Counting) {
        return NextCounted(Newer, After);
    }
    const std::vector<std::int32_t>& Row = Touching[Newer];
    const auto Later = std::upper_bound(Row.begin(), Row.end(), After);
    return Later != Row.end() ? *Later : -1;
}

std::int32_t TContactIndex::NextCounted(std::int32_t Newer, std::int32_t After) {
    FindContacts(Newer, Count());
    std::int32_t First = -1;
    for (std::int32_t Index = 0; Index < FoundCount; ++Index) {
        const std::int32_t Other = Found[Index];
        if (Other > After && (First < 0 || Other < First)) {
            First = Other;
        }
    }
    return First;
}

void TContactIndex::ChooseGrid() {
    // The grid's cells follow the radii of nearly all balls; a few much larger ones are
    // kept out of it rather than making every cell large.
    Radii.clear();
    bool NoneNegative = true;
    for (const TEntry& Entry : Entries) {
        if (std::isfinite(Entry.Disc.Radius)) {
            NoneNegative &= Entry.Disc.Radius >= 0;
            Radii.push_back(std::max(Entry.Disc.Radius, 0.0));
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
    GridRadiiPlain = NoneNegative && GridRadius <= ContactTest::LargeSum / 2;
    // At most 16 cells a ball (124 bytes each) until the grid reaches a million cells,
    // then one a ball: a million small balls then take 124 MB of cells instead of 2 GB.
    const double Total = static_cast<double>(Balls.size());
    const double MaxCells = std::max(4096.0, std::min(16.0 * Total, std::max(Total, 0x1p20)));
    const double MaxSide = std::floor(std::sqrt(MaxCells));
    // Near lists pay when the balls are large against the nudge; otherwise every move
    // scans the grid.
    const double Nudge = std::max(std::fabs(OffsetX), std::fabs(OffsetY));
    Skin = !Counting && NudgesPerSkin * Nudge <= DriftShare * GridRadius ? GridRadius : 0.0;
    DriftLimit = DriftShare * Skin;
    const double Reach = (2 * GridRadius + Skin) * (1 + CellMargin);
    const double Fitting = Reach > 0 ? std::floor(2 * GridHalfWidth / Reach) : MaxSide;
    Side = static_cast<std::int32_t>(std::clamp(Fitting, 1.0, MaxSide));
    GridOrigin = -GridHalfWidth;
    CellsPerUnit = Side / (2 * GridHalfWidth);
}

// Whether the sum of this radius and that of any member of the grid lies in the normal
// range of the contact test: it is at least this radius when no member's is negative,
// and at most twice the larger of the two.
inline bool TContactIndex::SumsNormal(double Radius) const {
    return GridRadiiPlain & (Radius >= ContactTest::SmallSum) &
           (Radius <= ContactTest::LargeSum / 2);
}

inline std::int32_t TContactIndex::CellFor(double X, double Y) const {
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

inline std::int32_t TContactIndex::HomeOf(const TDisc& Ball) const {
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

inline void TContactIndex::TakeDisc(std::int32_t Position) {
    const TBall& Ball = *Balls[Position];
    Entries[Position].Disc = {Ball.X, Ball.Y, Ball.Radius};
}

inline TContactIndex::TMember TContactIndex::MemberAt(std::int32_t Cell, std::int32_t Slot) const {
    if (Slot >= InCell) {
        return Spill[Cell][Slot - InCell];
    }
    const TCell& Members = Cells[Cell];
    const TPair& Pair = Members.Pairs[Slot / 2];
    const std::int32_t Half = Slot % 2;
    return {{Pair.X[Half], Pair.Y[Half], Pair.Radius[Half]}, Members.Position[Slot]};
}

inline void TContactIndex::PutMember(std::int32_t Cell, std::int32_t Slot, const TMember& Member) {
    if (Slot >= InCell) {
        Spill[Cell][Slot - InCell] = Member;
        return;
    }
    TCell& Members = Cells[Cell];
    TPair& Pair = Members.Pairs[Slot / 2];
    const std::int32_t Half = Slot % 2;
    Pair.X[Half] = Member.Disc.X;
    Pair.Y[Half] = Member.Disc.Y;
    Pair.Radius[Half] = Member.Disc.Radius;
    Members.Position[Slot] = Member.Position;
}

// A place in the grid left without a ball; one in the cell's list is popped instead.
inline void TContactIndex::ClearPlace(std::int32_t Cell, std::int32_t Slot) {
    if (Slot >= InCell) {
        Spill[Cell].pop_back();
        return;
    }
    TCell& Members = Cells[Cell];
    Members.Pairs[Slot / 2].X[Slot % 2] = std::numeric_limits<double>::quiet_NaN();
    Members.Position[Slot] = Inert;
}

inline void TContactIndex::Place(std::int32_t Position) {
    TEntry& Entry = Entries[Position];
    if (Entry.Home >= 0) {
        std::int32_t& Number = CellCounts[Entry.Home];
        Entry.Slot = Number++;
        if (Entry.Slot >= InCell) {
            Spill[Entry.Home].emplace_back();
        }
        PutMember(Entry.Home, Entry.Slot, AnchorMember(Position));
    } else if (Entry.Home == Large) {
        Entry.Slot = static_cast<std::int32_t>(LargeBalls.size());
        LargeBalls.push_back(Position);
    }
}

inline void TContactIndex::Unplace(std::int32_t Position) {
    // The last member of the cell (or the last large ball) takes the freed slot.
    const TEntry& Entry = Entries[Position];
    if (Entry.Home >= 0) {
        std::int32_t& Number = CellCounts[Entry.Home];
        const TMember Last = MemberAt(Entry.Home, Number - 1);
        PutMember(Entry.Home, Entry.Slot, Last);
        Entries[Last.Position].Slot = Entry.Slot;
        --Number;
        ClearPlace(Entry.Home, Number);
    } else if (Entry.Home == Large) {
        const std::int32_t Last = LargeBalls.back();
        LargeBalls[Entry.Slot] = Last;
        Entries[Last].Slot = Entry.Slot;
        LargeBalls.pop_back();
    }
}

inline TContactIndex::TMember TContactIndex::AnchorMember(std::int32_t Position) const {
    const TAnchor& Anchor = Anchors[Position];
    return {{Anchor.X, Anchor.Y, Entries[Position].Disc.Radius}, Position};
}

bool TContactIndex::Drifted(std::int32_t Position) const {
    // Not a number (an infinite centre) counts as drifted.
    const TDisc& Disc = Entries[Position].Disc;
    const TAnchor& Anchor = Anchors[Position];
    return !(std::fabs(Disc.X - Anchor.X) <= DriftLimit) ||
           !(std::fabs(Disc.Y - Anchor.Y) <= DriftLimit);
}

void TContactIndex::Refresh(std::int32_t Position) {
    if (Counting) {
        Recount(Position);
        return;
    }
    TakeDisc(Position);
    TEntry& Entry = Entries[Position];
    const std::int32_t After = HomeOf(Entry.Disc);
    if (Skin == 0) {
        Follow(Position, After);
    } else if (Entry.Home >= 0 ? After < 0 || Drifted(Position) : After != Entry.Home) {
        Anchor(Position, After);
    }
    if (!Overflow) {
        FindContacts(Position, Count());
        WriteContacts(Position);
    }
    if (Overflow) {
        StartCounting();
    }
}

void TContactIndex::RefreshBoth(std::int32_t First, std::int32_t Second) {
    // Both places in the grid first, so that the contacts of the first are found with
    // the second where it is now: the pair's own contact is then written once.
    TakeDisc(First);
    Follow(First, HomeOf(Entries[First].Disc));
    TakeDisc(Second);
    Follow(Second, HomeOf(Entries[Second].Disc));
    for (const std::int32_t Position : {First, Second}) {
        if (!Overflow) {
            FindContacts(Position, Count());
            WriteContacts(Position);
        }
    }
    if (Overflow) {
        StartCounting();
    }
}

inline void TContactIndex::Follow(std::int32_t Position, std::int32_t Home) {
    // Without near lists, the ball's place in the grid holds its centre as it is now.
    TEntry& Entry = Entries[Position];
    Anchors[Position] = {Entry.Disc.X, Entry.Disc.Y};
    if (Home != Entry.Home) {
        Unplace(Position);
        Entry.Home = Home;
        Place(Position);
    } else if (Home >= 0) {
        PutMember(Home, Entry.Slot, {Entry.Disc, Position});
    }
}

void TContactIndex::Anchor(std::int32_t Position, std::int32_t Home) {
    // The ball's place in the grid and its near balls follow its centre as it is now.
    TEntry& Entry = Entries[Position];
    Unplace(Position);
    Entry.Home = Home;
    Anchors[Position] = {Entry.Disc.X, Entry.Disc.Y};
    Place(Position);
    FindNear(Position);
    WriteNear(Position);
}

// The contact test of the collision pass, on the discs (ContactTest.h).
inline bool TContactIndex::Touch(const TDisc& A, const TDisc& B) {
    return ContactTest::Touch(A.X, A.Y, A.Radius, B.X, B.Y, B.Radius);
}

// Out after Member's position, kept when it touches Disc and is not Position's own. No
// branch depends on the outcome, which is hard to foresee.
inline std::int32_t* TContactIndex::KeepIfTouching(const TDisc& Disc, const TMember& Member,
                                                   std::int32_t Position, std::int32_t* Out) {
    *Out = Member.Position;
    return Out + (static_cast<int>(Touch(Disc, Member.Disc) & (Member.Position != Position)));
}

// Out after the positions of a pair of places, those whose bit is set in Touching kept
// unless they are Position's own.
inline std::int32_t* TContactIndex::KeepTouching(const std::int32_t* Positions, unsigned Touching,
                                                 std::int32_t Position, std::int32_t* Out) {
    for (std::int32_t Place = 0; Place < 2; ++Place) {
        const std::int32_t Other = Positions[Place];
        *Out = Other;
        Out += static_cast<int>((Touching >> Place & 1) != 0) & static_cast<int>(Other != Position);
    }
    return Out;
}

// The test of a pair of places; where every sum of radii is known to be normal, the
// test for that is left out.
template <bool SumsNormal>
inline unsigned TContactIndex::TestPair(const TDisc& Disc, const TPair& Pair) {
    if constexpr (SumsNormal) {
        return ContactTest::TouchingPairOfNormalSums(Disc.X, Disc.Y, Disc.Radius, Pair.X, Pair.Y,
                                                     Pair.Radius);
    }
    return ContactTest::TouchingPair(Disc.X, Disc.Y, Disc.Radius, Pair.X, Pair.Y, Pair.Radius);
}

template <bool SumsNormal>
inline std::int32_t* TContactIndex::TestCell(const TDisc& Disc, std::int32_t Cell,
                                             std::int32_t Position, std::int32_t* Out) const {
    // The places of the cell's first pair are tested and written, those without a ball
    // too, and those of the second pair when it holds a member; only the members touching
    // are kept. No branch depends on the outcome, which is hard to foresee.
    const TCell& Members = Cells[Cell];
    Out =
        KeepTouching(Members.Position, TestPair<SumsNormal>(Disc, Members.Pairs[0]), Position, Out);
    if (CellCounts[Cell] > 2) {
        Out = KeepTouching(Members.Position + 2, TestPair<SumsNormal>(Disc, Members.Pairs[1]),
                           Position, Out);
    }
    if (CellCounts[Cell] > InCell) [[unlikely]] {
        for (const TMember& Member : Spill[Cell]) {
            Out = KeepIfTouching(Disc, Member, Position, Out);
        }
    }
    return Out;
}

template <bool SumsNormal>
std::int32_t* TContactIndex::TestRow(const TDisc& Disc, std::int32_t First, std::int32_t Last,
                                     std::int32_t Position, std::int32_t* Out) const {
    // A row holding more than a few members has every place of its cells tested; one
    // holding none is passed over.
    std::int32_t Members = 0;
    for (std::int32_t Cell = First; Cell <= Last; ++Cell) {
        Members += CellCounts[Cell];
    }
    if (Members > FewInRow) {
        for (std::int32_t Cell = First; Cell <= Last; ++Cell) {
            Out = TestCell<SumsNormal>(Disc, Cell, Position, Out);
        }
        return Out;
    }
    for (std::int32_t Cell = First; Members > 0; ++Cell) {
        const std::int32_t Number = CellCounts[Cell];
        for (std::int32_t Slot = 0; Slot < Number; ++Slot) {
            Out = KeepIfTouching(Disc, MemberAt(Cell, Slot), Position, Out);
        }
        Members -= Number;
    }
    return Out;
}

// Whether two anchors are near: within the sum of the radii (none below zero) and the
// skin on both axes. A difference that is not a number counts as near. The same for
// either order of the pair.
bool TContactIndex::AreNear(const TDisc& A, const TDisc& B, double Skin) {
    const double Bound =
        (std::max(A.Radius, 0.0) + std::max(B.Radius, 0.0)) * (1 + CellMargin) + 1e-150 + Skin;
    return !(std::fabs(B.X - A.X) > Bound) & !(std::fabs(B.Y - A.Y) > Bound);
}

std::int32_t* TContactIndex::NearCell(const TMember& Anchor, std::int32_t Cell,
                                      std::int32_t* Out) const {
    const std::int32_t Number = CellCounts[Cell];
    for (std::int32_t Slot = 0; Slot < Number; ++Slot) {
        const TMember Member = MemberAt(Cell, Slot);
        *Out = Member.Position;
        Out += static_cast<int>(AreNear(Anchor.Disc, Member.Disc, Skin) &
                                (Member.Position != Anchor.Position));
    }
    return Out;
}

template <typename TScan>
std::int32_t* TContactIndex::ScanAround(std::int32_t Cell, std::int32_t* Out, TScan&& Scan) const {
    // The cell and the cells around it, a row of them at a time.
    const std::int32_t Row = Cell / Side;
    const std::int32_t Column = Cell % Side;
    const std::int32_t FirstColumn = std::max(Column - 1, 0);
    const std::int32_t LastColumn = std::min(Column + 1, Side - 1);
    for (std::int32_t CellRow = std::max(Row - 1, 0); CellRow <= std::min(Row + 1, Side - 1);
         ++CellRow) {
        Out = Scan(CellRow * Side + FirstColumn, CellRow * Side + LastColumn, Out);
    }
    return Out;
}

void TContactIndex::FindNear(std::int32_t Position) {
    // Found := the balls in the grid whose anchors are near this ball's, in list order.
    FoundCount = 0;
    const std::int32_t Home = Entries[Position].Home;
    if (Home < 0) {
        return;
    }
    const TMember Self = AnchorMember(Position);
    std::int32_t* const Start = Found.data();
    std::int32_t* Out = Start;
    Out = ScanAround(Home, Out, [&](std::int32_t First, std::int32_t Last, std::int32_t* To) {
        for (std::int32_t Cell = First; Cell <= Last; ++Cell) {
            To = NearCell(Self, Cell, To);
        }
        return To;
    });
    FoundCount = static_cast<std::int32_t>(Out - Start);
    if (FoundCount > 1) {
        std::sort(Start, Out);
    }
}

// Lists[Position] := Found. The relation is symmetric: Position is taken out of the list
// of each ball that left it and put into the list of each ball that entered it, and
// Changed is told of each. All lists are in list order, so one walk over the old and the
// new list finds both.
template <typename TChanged>
void TContactIndex::WriteFound(std::vector<std::vector<std::int32_t>>& Lists, std::int32_t Position,
                               TChanged&& Changed) {
    std::vector<std::int32_t>& Before = Lists[Position];
    const std::int32_t* const After = Found.data();
    const std::size_t AfterCount = static_cast<std::size_t>(FoundCount);
    std::size_t Old = 0;
    std::size_t New = 0;
    if (!Afford(Before, AfterCount)) {
        return;
    }
    while (Old < Before.size() || New < AfterCount) {
        if (New == AfterCount || (Old < Before.size() && Before[Old] < After[New])) {
            std::vector<std::int32_t>& Other = Lists[Before[Old]];
            Other.erase(std::lower_bound(Other.begin(), Other.end(), Position));
            Changed(Before[Old]);
            ++Old;
        } else if (Old == Before.size() || After[New] < Before[Old]) {
            std::vector<std::int32_t>& Other = Lists[After[New]];
            if (!Afford(Other, Other.size() + 1)) {
                return;
            }
            Other.insert(std::upper_bound(Other.begin(), Other.end(), Position), Position);
            Changed(After[New]);
            ++New;
        } else {
            ++Old;
            ++New;
        }
    }
    Before.assign(After, After + AfterCount);
}

void TContactIndex::WriteNear(std::int32_t Position) {
    WriteFound(Near, Position, [](std::int32_t) {});
}

void TContactIndex::FindContacts(std::int32_t Position, std::int32_t Limit) {
    // Found := the balls placed that the ball at Position touches, in list order; a
    // large ball looks at every ball before Limit. A ball that cannot touch any ball
    // fails every test, so none needs to be passed over.
    FoundCount = 0;
    const TEntry& Entry = Entries[Position];
    const std::int32_t Home = Entry.Home;
    if (Home == Inert) {
        return;
    }
    std::int32_t* const Start = Found.data();
    std::int32_t* Out = Start;
    if (Home == Large) {
        for (std::int32_t Other = 0; Other < Limit; ++Other) {
            *Out = Other;
            Out += static_cast<int>(Touch(Entry.Disc, Entries[Other].Disc) & (Other != Position));
        }
        FoundCount = static_cast<std::int32_t>(Out - Start);
        return;
    }
    if (Skin > 0) {
        // In list order already.
        for (const std::int32_t Other : Near[Position]) {
            *Out = Other;
            Out += static_cast<int>(Touch(Entry.Disc, Entries[Other].Disc));
        }
    } else if (SumsNormal(Entry.Disc.Radius)) {
        Out = ScanAround(Home, Out, [&](std::int32_t First, std::int32_t Last, std::int32_t* To) {
            return TestRow<true>(Entry.Disc, First, Last, Position, To);
        });
    } else {
        Out = ScanAround(Home, Out, [&](std::int32_t First, std::int32_t Last, std::int32_t* To) {
            return TestRow<false>(Entry.Disc, First, Last, Position, To);
        });
    }
    const std::int32_t FromGrid = static_cast<std::int32_t>(Out - Start);
    for (const std::int32_t Other : LargeBalls) {
        *Out = Other;
        Out += static_cast<int>(Touch(Entry.Disc, Entries[Other].Disc));
    }
    FoundCount = static_cast<std::int32_t>(Out - Start);
    if (FoundCount > 1 && !Counting && (Skin == 0 || FoundCount > FromGrid)) {
        std::sort(Start, Out);
    }
}

void TContactIndex::WriteContacts(std::int32_t Position) {
    // A nudge or a step keeps most contacts, often all.
    const std::vector<std::int32_t>& Before = Touching[Position];
    if (Before.size() == static_cast<std::size_t>(FoundCount) &&
        std::equal(Before.begin(), Before.end(), Found.data())) {
        return;
    }
    WriteFound(Touching, Position, [this](std::int32_t Other) { UpdateTouchingOlder(Other); });
    if (!Overflow) {
        UpdateTouchingOlder(Position);
    }
}

inline void TContactIndex::UpdateTouchingOlder(std::int32_t Position) {
    const std::vector<std::int32_t>& Row = Touching[Position];
    if (!Row.empty() && Row.back() > Position) {
        TouchingOlder.Mark(Position);
    } else {
        TouchingOlder.Unmark(Position);
    }
}

void TContactIndex::ResolvePass() {
    ResolvePass(ResolveContact);
}

void TContactIndex::ResolvePass(TResolve Resolve) {
    std::int32_t Newer = TouchingOlder.Next(0);
    while (Newer >= 0) {
        // The row's first older contact, then each later one as the walk reaches it.
        std::int32_t Older = NextOlder(Newer, Newer);
        while (Older >= 0) {
            FramePoint();
            TBall& A = *Balls[Newer];
            TBall& B = *Balls[Older];
            const double AX = A.X, AY = A.Y, BX = B.X, BY = B.Y;
            Resolve(A, B);
            // A nudge by zero leaves the contacts as they were.
            const bool MovedA = !SameBits(AX, A.X) || !SameBits(AY, A.Y);
            const bool MovedB = !SameBits(BX, B.X) || !SameBits(BY, B.Y);
            if (MovedA && MovedB && !Counting && Skin == 0) {
                RefreshBoth(Newer, Older);
            } else {
                if (MovedA) {
                    Refresh(Newer);
                }
                if (MovedB) {
                    Refresh(Older);
                }
            }
            Older = NextOlder(Newer, Older);
        }
        Newer = TouchingOlder.Next(Newer + 1);
    }
}

void TContactIndex::BallMoved(std::int32_t Position) {
    // A ball resting on a wall is put back on the same bits at every step.
    const TBall& Ball = *Balls[Position];
    const TDisc& Disc = Entries[Position].Disc;
    if (!SameBits(Disc.X, Ball.X) || !SameBits(Disc.Y, Ball.Y)) {
        Refresh(Position);
    }
}

}  // namespace BallEngine
