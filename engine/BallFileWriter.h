// Saving the ball list as a ball file that the reader loads back into the same list.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "BallEngine.h"
#include "WholeFile.h"

namespace BallEngine {

// A save that failed; the message names the step that failed and the path.
class ESaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the ball file can hold the ball: every real value finite.
bool CanBeSaved(const TBall& Ball);

// A whole number, and a real in its shortest form that reads back to the same bits, with
// a point in every finite real: "1.0", "-0.0", "5.0e-324", so that a real never looks
// like the record's whole number.
void AppendInteger(std::string& Text, std::int32_t Value);
void AppendReal(std::string& Text, double Value);

// Appends one record line: the ten values in the file's order, reals in their shortest
// form that reads back to the same bits, always with a "." ("1.0", "2.5e-300").
void AppendBallRecord(std::string& Text, const TBall& Ball);

// What a save writes: a ball file (the balls alone), or a scene file that keeps the
// parameters too and every ball, whatever its values (SceneFile.h).
enum class TSaveFormat { BallFile, SceneFile };

// A save written in full that takes the place of its target only at Commit: every ball,
// oldest first, so that loading the file gives the same list in the same order. Balls that
// the file cannot hold are left out. Until Commit, and when the save fails or is dropped,
// Path is as it was and no temporary file stays (see TWholeFile); a symbolic link at Path
// stays one and the file it leads to is replaced. Failures throw ESaveError, which
// says what failed.
class TBallFileSave {
public:
    explicit TBallFileSave(const std::string& Path, TSaveFormat Format = TSaveFormat::BallFile);
    ~TBallFileSave();
    std::int32_t LeftOut() const { return Left; }
    void Commit();

private:
    std::string Path;
    std::unique_ptr<TWholeFile> File;
    std::int32_t Left = 0;
};

// Writes every ball to Path at once (a TBallFileSave committed); returns how many balls
// were left out.
std::int32_t SaveBallsToPath(const std::string& Path, TSaveFormat Format = TSaveFormat::BallFile);

// The text that tells the user how many balls a save left out.
std::string LeftOutMessage(std::int32_t LeftOut);

}  // namespace BallEngine
