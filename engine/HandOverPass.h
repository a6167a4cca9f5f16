// The earlier form of the frame pass, kept for comparison by the benchmarks and checked
// by the tests: an index of the pairs of balls in contact that hands a pass over to a
// pair loop when its bookkeeping grows too large. The production pass (ContactIndex.h)
// never hands over.
//
// The index keeps the pairs of balls in contact exact as balls move, so that a
// collision pass visits only those pairs instead of testing every pair.
//
// A pass visits the pairs (A, B) in list order and resolves exactly those in contact at
// the moment they are visited; a resolution moves only A and B, and between two passes
// only the ball just stepped has moved. So the index keeps the set of touching pairs,
// ordered by list position, and re-tests a ball against its neighbours whenever it
// moves. A pass then walks that set in order; a pair that comes into contact behind the
// walk's position waits for the next pass, one ahead of it is visited in this one, just
// as in the plain loop.
//
// Neighbours come from a uniform grid whose cells are as wide as the largest contact
// distance of the balls placed in it. Balls too large for the grid are kept apart and
// tested against every ball; balls that can touch nothing (a coordinate or the radius not
// a number, the radius minus infinity) are kept out. A candidate pair whose centres are
// too far apart on one axis is passed over at once (a check on copies of the centres
// that can never pass over a touching pair); every other one goes through the same exact
// contact test as the plain loop.
//
// When the bookkeeping of a pass grows beyond a share of what the plain loop costs (a
// dense scene), the pass finishes as the plain loop from where it stands and the index
// is left aside until it is rebuilt: both ways give the same result. The plain loop uses
// the same quick check before the exact test.
#pragma once

#include <cstdint>
#include <vector>

#include "BallEngine.h"
#include "RowSet.h"

namespace BallEngine {

struct THandOverTuning {
    // Bookkeeping a pass may spend, as a share of the pair tests of one plain pass,
    // before it hands over to the plain loop.
    double WorkRatio = 0.06;
    // Lists with fewer balls always use the plain loop.
    std::int32_t MinBalls = 12;
};

// Shared by every index; tests change it to drive either way.
extern THandOverTuning HandOverTuning;

class THandOverIndex {
public:
    // Takes the list as it stands: list positions, grid, contacts. Valid until the list
    // changes.
    void Rebuild();

    std::int32_t Count() const { return static_cast<std::int32_t>(Balls.size()); }
    TBall* At(std::int32_t Position) const { return Balls[Position]; }

    // One collision pass over the whole list, from the state as it is now.
    void ResolvePass();

    // The ball at Position has moved outside a pass (its motion step).
    void BallMoved(std::int32_t Position);

private:
    static constexpr std::int32_t Inert = -1;  // can touch no ball
    static constexpr std::int32_t Large = -2;  // tested against every ball

    void ChooseGrid();
    std::int32_t CellFor(double X, double Y) const;
    std::int32_t ClassOf(const TBall& Ball) const;
    void Copy(std::int32_t Position);
    void Take(std::int32_t Position);
    void Place(std::int32_t Position);
    void Unplace(std::int32_t Position);
    void Refresh(std::int32_t Position);
    void TestNeighbours(std::int32_t Position, bool EarlierOnly);
    void TestPair(std::int32_t Position, std::int32_t Other);

    void AddContact(std::int32_t Newer, std::int32_t Older);
    void RemoveContacts(std::int32_t Position);

    void PlainPassAfter(std::int32_t Newer, std::int32_t Older);
    bool OverBudget() const { return Work > Budget; }

    std::vector<TBall*> Balls;  // by list position, newest first
    bool UsePlainLoop = true;
    double Budget = 0;
    double Work = 0;

    // Grid over a square around the box; positions beyond it fall in the border cells.
    double GridRadius = 0;  // the largest radius placed in the grid
    double GridOrigin = 0;
    double CellsPerUnit = 0;
    std::int32_t Side = 1;
    std::vector<std::int32_t> CellHead;
    std::vector<std::int32_t> LargeBalls;

    // What the index keeps of each ball, side by side for quick neighbour scans: a copy
    // of its centre, its radius when positive (else 0) and its place in the grid.
    // The fields a neighbour scan reads fill half a cache line.
    struct alignas(32) TEntry {
        double X;
        double Y;
        double Reach;
        std::int32_t Next;   // in the cell's list
        std::int32_t Class;  // a cell, Inert or Large
    };
    struct TLinks {
        std::int32_t Prev;       // in the cell's list
        std::int32_t LargeSlot;  // place in LargeBalls
    };
    std::vector<TEntry> Entries;
    std::vector<TLinks> Links;
    static bool MayTouch(const TEntry& A, const TEntry& B);

    // Contacts: for each ball the older balls it touches (sorted) and the newer ones.
    struct TContacts {
        std::vector<std::int32_t> Older;
        std::vector<std::int32_t> Newer;
    };
    std::vector<TContacts> Contacts;
    // Balls touching an older ball.
    TRowSet Rows;

    std::vector<double> Radii;  // scratch for choosing the grid
};

// The frame pass and the collision pass through this index.
void HandOverAdvanceAndDrawBalls();
void HandOverResolveCollisions();

}  // namespace BallEngine
