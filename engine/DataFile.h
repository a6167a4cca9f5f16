// Reading of the ball data file "Data.txt"; LoadBallsFromFile is declared in BallEngine.h.
#pragma once

#include <cstddef>

namespace BallEngine {

// The file is read in blocks of this many bytes.
inline constexpr std::size_t DataFileBlockSize = 64 * 1024;

}  // namespace BallEngine
