// An index of the pairs of balls in contact, kept exact as balls move, so that a
// collision pass visits only those pairs instead of testing every pair.
//
// A pass visits the pairs (A, B) in list order and resolves exactly those in contact at
// the moment they are visited; a resolution moves only A and B, and between two passes
// only the ball just stepped has moved. So the index keeps the set of touching pairs,
// ordered by list position, and re-tests a ball against its neighbours whenever it
// moves. A pass then walks that set in order; a pair that comes into contact behind the
// walk's position waits for the next pass, one ahead of it is visited in this one, just
// as in the plain loop. The cost of a pass follows the contacts it resolves, whatever
// the scene: no pass tests every pair (only a ball too large for the grid is tested
// against every ball, each time it moves).
//
// Neighbours come from a uniform grid whose cells are as wide as the largest contact
// distance of the balls placed in it. Balls too large for the grid are kept apart and
// tested against every ball; balls that can touch nothing (a coordinate or the radius not
// a number, the radius minus infinity) are kept out. Every candidate pair goes through
// the same exact contact test as the plain loop, on copies of the centres and radii that
// always hold the balls' own bits; the cells keep the copies two by two, field by field,
// so that a scan tests two candidates at once and without a branch on the outcome.
//
// Where the balls are large against the nudge of a contact, each ball also keeps its
// near balls: those whose anchors (the centres where the lists were last taken) lie
// within the contact distance and a skin on both axes. A ball is re-tested against its
// near balls only, and takes its near balls anew from the grid once its centre has
// moved a share of the skin from its anchor; so two balls that are not near cannot
// touch. Elsewhere every move re-tests the ball against the cells around it.
//
// When a ball moves, its new contacts are compared with the old ones and only the
// difference is written, since a nudge or a step keeps most of them.
//
// The index's memory is bounded (ContactMemoryBound). Where the lists of touching and
// near balls would need more (a pile of coincident balls touches every other ball), the
// index drops them and counts: each ball keeps only the number of older balls it
// touches, updated by testing a moved ball's old and new disc against the cells around
// it, and a pass finds each next contact of a ball in the grid when it needs it. The
// pass visits the same pairs in the same order; it needs no memory per contact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "RowSet.h"

namespace BallEngine {

// The most bytes the contact indexes may hold together, by their own accounting. At
// start 1 GiB.
std::size_t ContactMemoryBound();
void SetContactMemoryBound(std::size_t Bytes);
// What the indexes hold together now.
std::size_t ContactMemoryHeld();

class TContactIndex {
public:
    TContactIndex() = default;
    TContactIndex(const TContactIndex&) = delete;
    TContactIndex& operator=(const TContactIndex&) = delete;
    ~TContactIndex();

    // Takes the list as it stands: list positions, grid, contacts. Valid until the list
    // changes; when the list and every ball's centre and radius are those the index
    // holds, it is kept as it is.
    void Rebuild();

    // Forgets the list, so that the next Rebuild builds anew: after a pass that was
    // ended part-way, the index may be half-way through an update.
    void Discard() {
        Balls.clear();
        CellsKnown = false;
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(Balls.size()); }
    TBall* At(std::int32_t Position) const { return Balls[Position]; }

    // One collision pass over the whole list, from the state as it is now; Resolve is
    // given each touching pair, the newer ball first (ResolveContact when not given).
    using TResolve = void (*)(TBall& A, TBall& B);
    void ResolvePass();
    void ResolvePass(TResolve Resolve);

    // The ball at Position has moved outside a pass (its motion step).
    void BallMoved(std::int32_t Position);

    // The bytes the index holds now, by its own accounting of its arrays.
    std::size_t Bytes() const;
    // Whether the index counts contacts instead of listing them.
    bool Counts() const { return Counting; }

private:
    // Where a ball is kept, its home: a cell of the grid (0 or more), or one of these.
    static constexpr std::int32_t Inert = -1;  // nowhere: it can touch no ball
    static constexpr std::int32_t Large = -2;  // among the large balls, tested against all

    bool HoldsList() const;
    void ChooseGrid();
    void EmptyCells();
    void LayGrid();
    void PlaceAll();
    std::size_t BytesBesideLists() const;
    void Hold(std::size_t Bytes);
    bool WithinBound(std::size_t Bytes) const;
    bool Afford(std::vector<std::int32_t>& Row, std::size_t Size);
    bool Grow(std::vector<std::int32_t>& Row, std::size_t Size);
    void StartCounting();
    void CountAll();
    void Recount(std::int32_t Position);
    void AddFound(std::int32_t Position, std::int32_t Change);
    void MarkCounted(std::int32_t Position);
    std::int32_t NextOlder(std::int32_t Newer, std::int32_t After);
    std::int32_t NextCounted(std::int32_t Newer, std::int32_t After);
    std::int32_t CellFor(double X, double Y) const;
    void TakeDisc(std::int32_t Position);
    void Place(std::int32_t Position);
    void Unplace(std::int32_t Position);
    void Refresh(std::int32_t Position);
    void RefreshBoth(std::int32_t First, std::int32_t Second);
    void FindContacts(std::int32_t Position, std::int32_t Limit);
    void Follow(std::int32_t Position, std::int32_t Home);
    void Anchor(std::int32_t Position, std::int32_t Home);
    bool Drifted(std::int32_t Position) const;
    void FindNear(std::int32_t Position);
    template <typename TChanged>
    void WriteFound(std::vector<std::vector<std::int32_t>>& Lists, std::int32_t Position,
                    TChanged&& Changed);
    void WriteNear(std::int32_t Position);
    void WriteContacts(std::int32_t Position);
    void UpdateTouchingOlder(std::int32_t Position);

    std::vector<TBall*> Balls;  // by list position, newest first

    // A ball's disc as the index keeps it: copies of its centre and radius, always the
    // ball's own bits, so that the contact test can run on them.
    struct TDisc {
        double X;
        double Y;
        double Radius;
    };
    // A ball's place: its disc, its home (a cell, Inert or Large) and its slot there.
    struct TEntry {
        TDisc Disc;
        std::int32_t Home;
        std::int32_t Slot;
    };
    // A member of a cell: the disc the grid holds for a ball and the ball's position.
    struct TMember {
        TDisc Disc;
        std::int32_t Position;
    };
    // A cell holds the discs of its first few balls in pairs, each pair field by field, so
    // that a scan tests a pair at once; a place without a ball holds a centre that is not
    // a number, which touches nothing. The members beyond those are in a list of the
    // cell. A cell fills two cache lines, its first two members and the positions in the
    // first.
    static constexpr std::int32_t InCell = 4;
    struct TPair {
        double X[2];
        double Y[2];
        double Radius[2];
    };
    struct alignas(64) TCell {
        std::int32_t Position[InCell];
        TPair Pairs[InCell / 2];
    };
    static const TCell& EmptyCell();
    static bool Touch(const TDisc& A, const TDisc& B);
    static bool AreNear(const TDisc& A, const TDisc& B, double Skin);
    std::int32_t HomeOf(const TDisc& Ball) const;
    TMember MemberAt(std::int32_t Cell, std::int32_t Slot) const;
    void PutMember(std::int32_t Cell, std::int32_t Slot, const TMember& Member);
    void ClearPlace(std::int32_t Cell, std::int32_t Slot);
    bool SumsNormal(double Radius) const;
    static std::int32_t* KeepIfTouching(const TDisc& Disc, const TMember& Member,
                                        std::int32_t Position, std::int32_t* Out);
    static std::int32_t* KeepTouching(const std::int32_t* Positions, unsigned Touching,
                                      std::int32_t Position, std::int32_t* Out);
    template <bool SumsNormal>
    static unsigned TestPair(const TDisc& Disc, const TPair& Pair);
    template <bool SumsNormal>
    std::int32_t* TestCell(const TDisc& Disc, std::int32_t Cell, std::int32_t Position,
                           std::int32_t* Out) const;
    template <bool SumsNormal>
    std::int32_t* TestRow(const TDisc& Disc, std::int32_t First, std::int32_t Last,
                          std::int32_t Position, std::int32_t* Out) const;
    TMember AnchorMember(std::int32_t Position) const;
    // Out after Scan(first, last, Out) over the rows of cells first to last around Cell.
    template <typename TScan>
    std::int32_t* ScanAround(std::int32_t Cell, std::int32_t* Out, TScan&& Scan) const;
    std::int32_t* NearCell(const TMember& Anchor, std::int32_t Cell, std::int32_t* Out) const;

    // Grid over a square around the box; positions beyond it fall in the border cells.
    double GridRadius = 0;  // the largest radius placed in the grid
    // No radius in the grid is below zero, none above half the largest normal sum.
    bool GridRadiiPlain = false;
    double GridOrigin = 0;
    double CellsPerUnit = 0;
    std::int32_t Side = 1;
    std::vector<TCell> Cells;
    std::vector<std::int32_t> CellCounts;  // members of each cell, those in its list too
    // A row of cells with at most this many members has them tested one by one.
    std::int32_t FewInRow = 0;
    // Whether every member of the cells sits in the home its entry names, so that the
    // cells can be emptied by the entries; and whether they have been since.
    bool CellsKnown = false;
    bool CellsEmptied = false;
    std::vector<std::vector<TMember>> Spill;  // per cell, the members beyond InCell
    std::vector<std::int32_t> LargeBalls;
    // With near lists the cells hold the balls' anchors, else their centres as they are.
    double Skin = 0;        // how much farther apart than touching near balls may be
    double DriftLimit = 0;  // how far a centre may move on an axis from its anchor
    // For each ball in the grid with near lists, the balls in the grid near it, in list
    // order.
    std::vector<std::vector<std::int32_t>> Near;
    // For each ball, the centre where its place (and its near balls) were found.
    struct TAnchor {
        double X;
        double Y;
    };
    std::vector<TAnchor> Anchors;
    std::vector<TEntry> Entries;

    // For each ball, the positions of the balls it touches, in list order.
    std::vector<std::vector<std::int32_t>> Touching;
    // The balls touching an older ball: the rows of Touching that a pass walks.
    TRowSet TouchingOlder;

    // Counting instead of listing: for each ball, the older balls it touches.
    bool Counting = false;
    std::vector<std::int32_t> OlderTouching;
    // The bytes of the rows of Touching and Near, of the rest of the index as it was
    // laid out, and their sum, this index's share of the bound. Overflow is set when a
    // row could not grow within the bound.
    std::size_t ListBytes = 0;
    std::size_t OtherBytes = 0;
    std::size_t Held = 0;
    bool Overflow = false;

    // Scratch: the contacts of the ball being re-tested, FoundCount of them.
    std::vector<std::int32_t> Found;
    std::int32_t FoundCount = 0;
    std::vector<double> Radii;  // scratch for choosing the grid
};

// The index the frame pass keeps between frames.
const TContactIndex& FrameContactIndex();

}  // namespace BallEngine
