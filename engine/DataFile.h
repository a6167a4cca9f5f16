// Reading of the ball data file "Data.txt"; LoadBallsFromFile is declared in BallEngine.h.
#pragma once

#include <cstddef>
#include <string>

namespace BallEngine {

// The file is read in blocks of this many bytes.
inline constexpr std::size_t DataFileBlockSize = 64 * 1024;

// The whole content of the regular file at Path, with the errors of a ball file's load
// (EInOutError).
std::string ReadWholeFile(const std::string& Path);

// Up to Size bytes from the start of the regular file at Path; empty when it cannot be read.
std::string ReadFileStart(const std::string& Path, std::size_t Size);

}  // namespace BallEngine
