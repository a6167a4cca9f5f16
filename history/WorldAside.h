// The live world set aside while other worlds are computed in the engine (which holds one
// world only): the list is taken out whole, so that its balls stay the very same nodes,
// and put back with the parameters, the cursor and the list's edit count as they were.
#pragma once

#include <cstdint>

#include "BallEngine.h"
#include "WorldState.h"

namespace History {

class TWorldAside {
public:
    // The engine then holds no balls; the parameters stay as they are.
    TWorldAside();
    // Frees the balls the engine holds by then and puts the live world back, bit for bit.
    ~TWorldAside();
    TWorldAside(const TWorldAside&) = delete;
    TWorldAside& operator=(const TWorldAside&) = delete;

private:
    BallEngine::TBall* Head;
    std::int32_t Total;
    BallEngine::TBall* Cursor;
    std::uint64_t Edits;
    TWorldState Parameters;  // taken with the list out: every value but the balls
};

}  // namespace History
