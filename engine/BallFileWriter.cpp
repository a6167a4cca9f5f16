// SaveBallsToPath: the ball list as a ball file, written to a temporary file beside the
// target and renamed over it, so that a failed save never leaves a half-written file.
#include "BallFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace BallEngine {

namespace {

// Records are written out in blocks of about this many bytes.
constexpr std::size_t WriteBlockSize = 1 << 20;

void AppendInteger(std::string& Text, std::int32_t Value) {
    char Buffer[16];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    Text.append(Buffer, Result.ptr);
}

// The shortest form that reads back to the same bits, with a point in every real: "1.0",
// "-0.0", "5.0e-324", so that a real never looks like the record's whole number.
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

// The system's text for an error number, in English whatever the locale.
std::string Reason(int Errno) {
    const char* Description = strerrordesc_np(Errno);
    return Description != nullptr ? Description : "error " + std::to_string(Errno);
}

std::string Quoted(const std::string& Path) {
    return "\"" + Path + "\"";
}

[[noreturn]] void Fail(const std::string& Path, const std::string& What, int Errno) {
    throw ESaveError("Cannot save " + Quoted(Path) + ": " + What + " (" + Reason(Errno) + ")");
}

std::string FolderOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) {
        return ".";
    }
    return Slash == 0 ? std::string("/") : Path.substr(0, Slash);
}

std::string NameOf(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The mode of the saved file: the old file's, or what a new file gets under the umask.
mode_t ModeFor(const std::string& Path) {
    struct stat Status;
    if (stat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode)) {
        return Status.st_mode & 07777;
    }
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

// The temporary file in the target's folder; removed when the save does not complete.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& Target) : Target(Target) {
        const std::string Folder = FolderOf(Target);
        std::string Hidden(".");
        Hidden.append(NameOf(Target)).append(".XXXXXX");
        Name = Target.find('/') == std::string::npos ? Hidden : Folder + "/" + Hidden;
        Descriptor = mkostemp(Name.data(), O_CLOEXEC);
        if (Descriptor < 0) {
            Fail(Target, "cannot create a temporary file in " + Quoted(Folder), errno);
        }
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile() {
        if (Descriptor >= 0) {
            close(Descriptor);
        }
        if (!Renamed) {
            unlink(Name.c_str());
        }
    }

    void Write(std::string_view Bytes) {
        while (!Bytes.empty()) {
            const ssize_t Count = write(Descriptor, Bytes.data(), Bytes.size());
            if (Count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail(Target, "writing " + Quoted(Name) + " failed", errno);
            }
            Bytes.remove_prefix(static_cast<std::size_t>(Count));
        }
    }

    // Gives the file its mode, flushes it to disk, closes it and renames it over the target.
    void Commit(mode_t Mode) {
        if (fchmod(Descriptor, Mode) != 0) {
            Fail(Target, "setting the mode of " + Quoted(Name) + " failed", errno);
        }
        if (fsync(Descriptor) != 0) {
            Fail(Target, "flushing " + Quoted(Name) + " to disk failed", errno);
        }
        const int Closed = close(Descriptor);
        Descriptor = -1;
        if (Closed != 0) {
            Fail(Target, "closing " + Quoted(Name) + " failed", errno);
        }
        if (rename(Name.c_str(), Target.c_str()) != 0) {
            Fail(Target, "renaming " + Quoted(Name) + " over it failed", errno);
        }
        Renamed = true;
        SyncFolder();
    }

private:
    // The rename itself reaches the disk with the folder. The file is already in place
    // when this fails, so a failure here is not reported.
    void SyncFolder() const {
        const int Folder = open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Folder >= 0) {
            fsync(Folder);
            close(Folder);
        }
    }

    std::string Target;
    std::string Name;
    int Descriptor = -1;
    bool Renamed = false;
};

// The balls, oldest first.
std::vector<const TBall*> BallsInFileOrder() {
    std::vector<const TBall*> Balls;
    for (const TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
        Balls.push_back(Ball);
    }
    return {Balls.rbegin(), Balls.rend()};
}

void RefuseFolder(const std::string& Path) {
    struct stat Status;
    if (stat(Path.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode)) {
        throw ESaveError("Cannot save " + Quoted(Path) + ": it is a folder");
    }
}

}  // namespace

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

std::int32_t SaveBallsToPath(const std::string& Path) {
    RefuseFolder(Path);
    const mode_t Mode = ModeFor(Path);
    const std::vector<const TBall*> Balls = BallsInFileOrder();
    TTemporaryFile File(Path);
    std::int32_t LeftOut = 0;
    std::string Block;
    Block.reserve(WriteBlockSize + 256);
    for (const TBall* Ball : Balls) {
        if (!CanBeSaved(*Ball)) {
            ++LeftOut;
            continue;
        }
        AppendBallRecord(Block, *Ball);
        if (Block.size() >= WriteBlockSize) {
            File.Write(Block);
            Block.clear();
        }
    }
    File.Write(Block);
    File.Commit(Mode);
    return LeftOut;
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
