// SaveBallsToPath: the ball list as a ball file that appears only whole, so that a failed
// save never leaves a half-written file.
#include "BallFileWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

#include "SceneFile.h"

namespace BallEngine {

namespace {

// Records are written out in blocks of about this many bytes.
constexpr std::size_t WriteBlockSize = 1 << 20;

std::string Quoted(const std::string& Path) {
    return "\"" + Path + "\"";
}

// Runs a step of the save; a failure of the file names the target.
template <typename Step>
auto Saving(const std::string& Path, Step&& Run) {
    try {
        return Run();
    } catch (const EWholeFileError& Error) {
        throw ESaveError("Cannot save " + Quoted(Path) + ": " + Error.what());
    }
}

// The balls, oldest first.
std::vector<const TBall*> BallsInFileOrder() {
    // The list runs from newest to oldest, so it is collected and reversed; loading adds balls in
    // file order and thus rebuilds the same list order.
    std::vector<const TBall*> Balls;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    return {Balls.rbegin(), Balls.rend()};
}

void RefuseFolder(const std::string& Path) {
    struct stat Status;
    // A path that stat cannot read passes here, as a new file's must; a link to a folder is
    // refused like the folder.
    if (stat(Path.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode)) {
        throw ESaveError("Cannot save " + Quoted(Path) + ": it is a folder");
    }
}

std::unique_ptr<TWholeFile> OpenFor(const std::string& Path) {
    RefuseFolder(Path);
    return Saving(Path, [&Path] { return std::make_unique<TWholeFile>(Path); });
}

}  // namespace

void AppendInteger(std::string& Text, std::int32_t Value) {
    char Buffer[16];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Text.append(Buffer, Result.ptr);
}

// to_chars writes the shortest text that reads back as the same double. A text without a point
// gets ".0" before its exponent: 1 becomes "1.0" and 1e+30 becomes "1.0e+30".
void AppendReal(std::string& Text, double Value) {
    char Buffer[32];
    char* const End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
    if (std::find(Buffer, End, '.') != End) {
        Text.append(Buffer, End);
        return;
    }
    char* const Exponent = std::find(Buffer, End, 'e');
    Text.append(Buffer, Exponent);
    Text += ".0";
    Text.append(Exponent, End);
}

// ParseRealToken refuses the words "inf" and "nan", so one such value would make the whole file
// unreadable from that record on. TimeStep is not checked because it is not written.
bool CanBeSaved(const TBall& Ball) {
    for (const double Value : {Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                               Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY}) {
        if (!std::isfinite(Value)) {
            return false;
        }
    }
    return true;
}

void AppendBallRecord(std::string& Text, const TBall& Ball) {
    AppendInteger(Text, Ball.Polygons);
    for (const double Value : {Ball.Radius, Ball.Weight, Ball.ColorR, Ball.ColorG, Ball.ColorB,
                               Ball.X, Ball.Y, Ball.SpeedX, Ball.SpeedY}) {
        Text += ' ';
        AppendReal(Text, Value);
    }
    Text += '\n';
}

// Writes all the contents but leaves the target to Commit; an error on the way throws ESaveError.
TBallFileSave::TBallFileSave(const std::string& Path, TSaveFormat Format)
    : Path(Path), File(OpenFor(Path)) {
    std::string Block;
    // A block is flushed once it reaches the size, so it can overshoot by one record; a ball
    // record takes at most 237 bytes and fits the spare 256.
    Block.reserve(WriteBlockSize + 256);
    const std::vector<const TBall*> Balls = BallsInFileOrder();
    if (Format == TSaveFormat::SceneFile) {
        // The header can state the full count because the scene format skips no ball.
        AppendSceneHeader(Block, CurrentParameters(), static_cast<std::int32_t>(Balls.size()));
    }
    for (const TBall* Ball : Balls) {
        if (Format == TSaveFormat::SceneFile) {
            AppendSceneBall(Block, *Ball);
        } else if (!CanBeSaved(*Ball)) {
            // Only the ball file leaves balls out; the count is what LeftOut reports after the
            // save.
            ++Left;
            continue;
        } else {
            AppendBallRecord(Block, *Ball);
        }
        if (Block.size() >= WriteBlockSize) {
            Saving(Path, [&] { File->Write(Block); });
            Block.clear();
        }
    }
    // Writes the remainder, which is smaller than a full block and may be empty.
    Saving(Path, [&] { File->Write(Block); });
}

TBallFileSave::~TBallFileSave() = default;

void TBallFileSave::Commit() {
    Saving(Path, [this] { File->Commit(); });
}

std::int32_t SaveBallsToPath(const std::string& Path, TSaveFormat Format) {
    // If the constructor throws, Commit is not reached.
    TBallFileSave Save(Path, Format);
    Save.Commit();
    return Save.LeftOut();
}

std::string LeftOutMessage(std::int32_t LeftOut) {
    const std::string Count = std::to_string(LeftOut);
    if (LeftOut == 1) {
        return "1 ball was left out of the file: a value of it is not a finite number (NaN or "
               "an infinity), which the ball file cannot hold.";
    }
    return Count +
           " balls were left out of the file: each has a value that is not a finite number "
           "(NaN or an infinity), which the ball file cannot hold.";
}

}  // namespace BallEngine
