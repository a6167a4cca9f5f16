// Saving the ball list as a ball file that the reader loads back into the same list.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "BallEngine.h"

namespace BallEngine {

// A save that failed; the message names the step that failed and the path.
class ESaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the ball file can hold the ball: every real value finite.
bool CanBeSaved(const TBall& Ball);

// Appends one record line: the ten values in the file's order, reals in their shortest
// form that reads back to the same bits, always with a "." ("1.0", "2.5e-300").
void AppendBallRecord(std::string& Text, const TBall& Ball);

// Writes every ball to Path, oldest first, so that loading the file gives the same list in
// the same order. Balls that the file cannot hold are left out; returns how many. The file
// is replaced at once: the records go to a temporary file in the same folder, which is
// flushed to disk and renamed over Path. On failure Path is as it was, the temporary file
// is gone, and ESaveError says what failed.
std::int32_t SaveBallsToPath(const std::string& Path);

// The text that tells the user how many balls a save left out.
std::string LeftOutMessage(std::int32_t LeftOut);

}  // namespace BallEngine
