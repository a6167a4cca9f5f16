// LoadBallsFromFile and LoadBallsFromPath: read a ball file in large blocks and add one
// ball per record. The load button reads "Data.txt" from the current directory.
#include "DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>

#include "BallEngine.h"
#include "BallFileParser.h"

namespace BallEngine {

namespace {

constexpr const char* DataFileName = "Data.txt";

// True when the current directory no longer exists (it was removed while we stood in it).
bool CurrentDirectoryRemoved() {
    char Path[4096];
    return getcwd(Path, sizeof Path) == nullptr && errno == ENOENT;
}

// True when the folder that holds Path does not exist: the current directory for a bare
// name (it may have been removed while we stood in it), the named folder otherwise.
bool FolderOfPathMissing(const std::string& Path) {
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) {
        return CurrentDirectoryRemoved();
    }
    const std::string Folder = Slash == 0 ? std::string("/") : Path.substr(0, Slash);
    struct stat Status;
    return stat(Folder.c_str(), &Status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The input/output error for a failed open or read.
EInOutError SystemError(int Errno) {
    switch (Errno) {
        case ENOENT:
            return EInOutError(2, "File not found");
        case EMFILE:
        case ENFILE:
            return EInOutError(4, "Too many open files");
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENXIO:  // a socket, or a device with nothing behind it
            return EInOutError(5, "File access denied");
        default:
            return EInOutError(Errno, "I/O error " + std::to_string(Errno));
    }
}

// An open file, closed when it goes out of scope.
class TOpenFile {
public:
    explicit TOpenFile(int Descriptor) : Descriptor(Descriptor) {}
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    ~TOpenFile() { close(Descriptor); }
    int Get() const { return Descriptor; }

private:
    int Descriptor;
};

// Opens a file for reading. O_NONBLOCK keeps the open of a FIFO from waiting for a writer,
// O_NOCTTY keeps a terminal from becoming ours.
TOpenFile OpenBallFile(const std::string& Path) {
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Descriptor < 0) {
        const int Errno = errno;
        if (Errno == ENOENT && FolderOfPathMissing(Path)) {
            throw EInOutError(3, "Invalid filename");
        }
        throw SystemError(Errno);
    }
    return TOpenFile(Descriptor);
}

// Refuses whatever is not a regular file before a byte is read, so that neither an
// endless device nor a FIFO can hold the load, and returns the file's size. Reads block
// as usual from here on.
std::uint64_t CheckRegularFile(const TOpenFile& File) {
    struct stat Status;
    if (fstat(File.Get(), &Status) != 0) {
        throw SystemError(errno);
    }
    if (!S_ISREG(Status.st_mode)) {
        throw SystemError(EACCES);
    }
    const int Flags = fcntl(File.Get(), F_GETFL);
    if (Flags < 0 || fcntl(File.Get(), F_SETFL, Flags & ~O_NONBLOCK) != 0) {
        throw SystemError(errno);
    }
    return static_cast<std::uint64_t>(Status.st_size);
}

// Reads the next block; an empty block at the end of the file.
std::string_view ReadBlock(const TOpenFile& File, char* Buffer) {
    for (;;) {
        const ssize_t Count = read(File.Get(), Buffer, DataFileBlockSize);
        if (Count >= 0) {
            return std::string_view(Buffer, static_cast<std::size_t>(Count));
        }
        if (errno != EINTR) {
            throw SystemError(errno);
        }
    }
}

void AddRecord(const TBallRecord& Record) {
    AddBall(Record.Polygons, Record.Radius, Record.Weight, Record.ColorR, Record.ColorG,
            Record.ColorB, Record.X, Record.Y, Record.SpeedX, Record.SpeedY);
}

}  // namespace

std::string ReadWholeFile(const std::string& Path) {
    const TOpenFile File = OpenBallFile(Path);
    std::string Text;
    Text.reserve(CheckRegularFile(File));
    const auto Buffer = std::make_unique_for_overwrite<char[]>(DataFileBlockSize);
    for (;;) {
        const std::string_view Block = ReadBlock(File, Buffer.get());
        if (Block.empty()) {
            return Text;
        }
        Text.append(Block);
    }
}

std::string ReadFileStart(const std::string& Path, std::size_t Size) {
    try {
        const TOpenFile File = OpenBallFile(Path);
        CheckRegularFile(File);
        std::string Start(Size, '\0');
        std::size_t Filled = 0;
        while (Filled < Size) {
            const ssize_t Count = read(File.Get(), Start.data() + Filled, Size - Filled);
            if (Count < 0 && errno == EINTR) {
                continue;
            }
            if (Count <= 0) {
                break;
            }
            Filled += static_cast<std::size_t>(Count);
        }
        Start.resize(Filled);
        return Start;
    } catch (const EInOutError&) {
        return {};
    }
}

void LoadBallsFromFile() {
    LoadBallsFromPath(DataFileName);
}

void LoadBallsFromPath(const std::string& Path) {
    LoadBallsFromPath(Path, nullptr);
}

bool LoadBallsFromPath(const std::string& Path, const TLoadProgress& Progress) {
    const TOpenFile File = OpenBallFile(Path);
    const std::uint64_t Size = CheckRegularFile(File);
    const auto Buffer = std::make_unique_for_overwrite<char[]>(DataFileBlockSize);
    TBallFileParser Parser(AddRecord);
    std::uint64_t BytesRead = 0;
    for (;;) {
        const std::string_view Block = ReadBlock(File, Buffer.get());
        if (Block.empty() || !Parser.Feed(Block)) {
            break;
        }
        BytesRead += Block.size();
        if (Progress && !Progress(BytesRead, Size)) {
            return false;
        }
    }
    const TBallFileStatus Status = Parser.Finish();
    if (Status != TBallFileStatus::Complete) {
        throw EInOutError(BallFileErrorCode(Status), BallFileErrorMessage(Status));
    }
    return true;
}

}  // namespace BallEngine
