#include "WholeFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace BallEngine {

namespace {

// Links followed before giving up, as the system itself does.
constexpr int MostLinksFollowed = 40;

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

std::string Quoted(const std::string& Path) {
    return "\"" + Path + "\"";
}

// Where Path leads through its symbolic links (itself when it is none); a link that leads
// nowhere yet gives the file it names, which the save creates.
std::string FollowLinks(std::string Path) {
    for (int Followed = 0; Followed < MostLinksFollowed; ++Followed) {
        char Buffer[PATH_MAX];
        const ssize_t Length = readlink(Path.c_str(), Buffer, sizeof Buffer);
        if (Length < 0 || static_cast<std::size_t>(Length) == sizeof Buffer) {
            return Path;
        }
        std::string Link(Buffer, static_cast<std::size_t>(Length));
        Path = Link.front() == '/' || Path.find('/') == std::string::npos
                   ? Link
                   : FolderOf(Path) + "/" + Link;
    }
    return Path;
}

// The old file's mode, or what a new file gets under the umask.
mode_t ModeFor(const std::string& Path) {
    struct stat Status;
    if (stat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode)) {
        return Status.st_mode & 07777;
    }
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

// A name for the finished file beside the target until it is renamed over it.
std::string HiddenName(const std::string& Target) {
    const std::string Folder = FolderOf(Target);
    std::string Hidden = "." + NameOf(Target) + ".XXXXXX";
    return Target.find('/') == std::string::npos ? Hidden : Folder + "/" + Hidden;
}

void SyncFolder(const std::string& Folder) {
    const int Descriptor = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Descriptor >= 0) {
        fsync(Descriptor);
        close(Descriptor);
    }
}

}  // namespace

EWholeFileError::EWholeFileError(const std::string& Step, int Errno)
    : std::runtime_error(Step + " (" + ErrnoText(Errno) + ")"), Errno(Errno) {}

std::string ErrnoText(int Errno) {
    const char* Description = strerrordesc_np(Errno);
    return Description != nullptr ? Description : "error " + std::to_string(Errno);
}

TWholeFile::TWholeFile(const std::string& Target) : Final(FollowLinks(Target)) {
    Mode = ModeFor(Final);
    const std::string Folder = FolderOf(Final);
    OpenUnnamed(Folder);
    if (Descriptor < 0) {
        OpenNamed(Folder);
    }
}

TWholeFile::~TWholeFile() {
    if (Descriptor >= 0) {
        close(Descriptor);
    }
    if (!Committed && !Temporary.empty()) {
        unlink(Temporary.c_str());
    }
}

// A file with no name in Folder; none where the file system or the kernel has no such
// files, or where it could not be named later (no /proc).
void TWholeFile::OpenUnnamed(const std::string& Folder) {
    if (access("/proc/self/fd", X_OK) != 0) {
        return;
    }
    Descriptor = open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
    if (Descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        Fail("cannot create a temporary file in " + Quoted(Folder));
    }
}

void TWholeFile::OpenNamed(const std::string& Folder) {
    Temporary = HiddenName(Final);
    Descriptor = mkostemp(Temporary.data(), O_CLOEXEC);
    if (Descriptor < 0) {
        Temporary.clear();
        Fail("cannot create a temporary file in " + Quoted(Folder));
    }
}

void TWholeFile::Write(std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t Count = write(Descriptor, Bytes.data(), Bytes.size());
        if (Count < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("writing " + Shown() + " failed");
        }
        Bytes.remove_prefix(static_cast<std::size_t>(Count));
    }
}

void TWholeFile::Commit() {
    if (fchmod(Descriptor, Mode) != 0) {
        Fail("setting the mode of " + Shown() + " failed");
    }
    if (fsync(Descriptor) != 0) {
        Fail("flushing " + Shown() + " to disk failed");
    }
    if (Temporary.empty()) {
        Name();
    }
    const int Closed = close(Descriptor);
    Descriptor = -1;
    if (Closed != 0) {
        Fail("closing " + Shown() + " failed");
    }
    if (rename(Temporary.c_str(), Final.c_str()) != 0) {
        Fail("renaming " + Shown() + " over it failed");
    }
    Committed = true;
    // The rename reaches the disk with the folder. The file is in place when this fails,
    // so a failure here is not reported.
    SyncFolder(FolderOf(Final));
}

// Gives the finished unnamed file a hidden name beside the target, from which it is
// renamed over the target: a link cannot replace a file.
void TWholeFile::Name() {
    const std::string Source = "/proc/self/fd/" + std::to_string(Descriptor);
    std::random_device Seed;
    std::minstd_rand Random(Seed());
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        std::string Candidate = HiddenName(Final);
        for (std::size_t Index = Candidate.size() - 6; Index < Candidate.size(); ++Index) {
            static constexpr char Letters[] =
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            Candidate[Index] = Letters[Random() % (sizeof Letters - 1)];
        }
        if (linkat(AT_FDCWD, Source.c_str(), AT_FDCWD, Candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            Temporary = Candidate;
            return;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    Fail("naming " + Shown() + " failed");
}

std::string TWholeFile::Shown() const {
    return Temporary.empty() ? std::string("the temporary file") : Quoted(Temporary);
}

void TWholeFile::Fail(const std::string& Step) const {
    throw EWholeFileError(Step, errno);
}

}  // namespace BallEngine
