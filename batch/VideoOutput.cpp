/*
 * Encodes frames into a hidden temporary file and renames it over the target. The calls go from
 * the constructor through WriteFrame and Finish to Commit, the one step that changes the target.
 * Encoder and file errors end in Fail, which names the path as the caller gave it.
 */
#include "VideoOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <numeric>
#include <stdexcept>

#include "WholeFile.h"

namespace Batch {

namespace {

namespace fs = std::filesystem;

// The file a target names, through its symbolic links; the target itself when it is none.
std::string Destination(const std::string& Target) {
    // A rename onto a symbolic link would replace the link itself, so the link is followed first.
    std::error_code Error;
    if (!fs::is_symlink(Target, Error)) {
        return Target;
    }
    const fs::path Resolved = fs::weakly_canonical(Target, Error);
    return Error ? Target : Resolved.string();
}

// The mode of the file replaced, or what the umask leaves of 0666 for a new one.
mode_t ModeFor(const std::string& Final) {
    // mkstemps gives its file to the owner alone, so Commit needs this mode to set wider
    // permissions.
    struct stat Old {};
    if (stat(Final.c_str(), &Old) == 0) {
        return Old.st_mode & 07777;
    }
    // The umask can be read only by setting it, so it is put back at once. With 022 a new file
    // gets 0644.
    const mode_t Mask = umask(0);
    umask(Mask);
    return 0666 & ~Mask;
}

// ".NAME.XXXXXX.ext" in the folder of Final, created empty; its extension tells the
// encoder the container.
std::string CreateBeside(const std::string& Final) {
    const fs::path Target(Final);
    const std::string Extension = Target.extension().string();
    std::string Hidden = ".";
    Hidden += Target.stem().string();
    Hidden += ".XXXXXX";
    Hidden += Extension;
    std::string Name = (Target.parent_path() / Hidden).string();
    // "clip.mp4" gives ".clip.XXXXXX.mp4". mkstemps replaces the six X inside Name itself; the
    // suffix length, here 4, tells it where they end. Staying in the target's folder lets Commit
    // rename within one file system.
    const int Descriptor = mkstemps(Name.data(), static_cast<int>(Extension.size()));
    if (Descriptor < 0) {
        throw BallEngine::EWholeFileError("creating the temporary file", errno);
    }
    close(Descriptor);
    return Name;
}

}  // namespace

Recording::TFrameRate WorldFrameRate(std::int64_t DelayMs, std::int64_t Every) {
    // The rate stays an exact fraction in lowest terms: 25 ms with every frame gives 40/1, with
    // every third frame 1000/75 = 40/3. Both arguments must be positive.
    const std::int64_t Denominator = DelayMs * Every;
    const std::int64_t Common = std::gcd(std::int64_t{1000}, Denominator);
    return {static_cast<int>(1000 / Common), static_cast<int>(Denominator / Common)};
}

TVideoOutput::TVideoOutput(const std::string& Path, int Width, int Height,
                           Recording::TFrameRate Rate)
    : Path(Path), Final(Destination(Path)), Width(Width), Height(Height) {
    if (!Recording::IsVideoFileName(Path)) {
        Fail("the name must end in .mp4 or .webm");
    }
    try {
        Temporary = CreateBeside(Final);
        Encoder = std::make_unique<Recording::TVideoEncoder>(
            Temporary, Recording::TVideoFormat{Width, Height, Rate});
    } catch (const BallEngine::EWholeFileError& Error) {
        Fail(BallEngine::ErrnoText(Error.Errno));
    } catch (const Recording::TVideoError& Error) {
        Fail(Error.what());
    }
}

TVideoOutput::~TVideoOutput() {
    // The encoder is destroyed before its file is removed.
    Encoder.reset();
    if (!Committed && !Temporary.empty()) {
        unlink(Temporary.c_str());
    }
}

void TVideoOutput::WriteFrame(const std::uint8_t* Rows) {
    try {
        // The rows are packed at 4 bytes a pixel, so a width of 600 has a stride of 2400.
        Encoder->WriteFrame(
            {Rows, Width, Height, std::ptrdiff_t{Width} * 4, Recording::TPixelLayout::GlRgba});
    } catch (const Recording::TVideoError& Error) {
        Fail(Error.what());
    }
}

void TVideoOutput::Finish() {
    try {
        Encoder->Finish();
    } catch (const Recording::TVideoError& Error) {
        Fail(Error.what());
    }
    // On disk before it takes the name, as every whole file.
    const int Descriptor = open(Temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool Synced = Descriptor >= 0 && fsync(Descriptor) == 0;
    // Kept before close, which may overwrite errno.
    const int Errno = errno;
    if (Descriptor >= 0) {
        close(Descriptor);
    }
    if (!Synced) {
        Fail(BallEngine::ErrnoText(Errno));
    }
}

void TVideoOutput::Commit() {
    // The mode is set before the rename, so the video never appears under its name with the
    // temporary file's permissions, and ModeFor can still look at the old file.
    if (chmod(Temporary.c_str(), ModeFor(Final)) != 0 ||
        rename(Temporary.c_str(), Final.c_str()) != 0) {
        Fail(BallEngine::ErrnoText(errno));
    }
    Committed = true;
}

void TVideoOutput::Fail(const std::string& Reason) const {
    // The reason ends up inside brackets, so its closing period is dropped.
    const std::string Said = Reason.ends_with('.') ? Reason.substr(0, Reason.size() - 1) : Reason;
    throw std::runtime_error("Cannot write the video \"" + Path + "\" (" + Said + ")");
}

}  // namespace Batch
