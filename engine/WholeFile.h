// An output file that appears only whole: its bytes go to a temporary file in the target's
// folder, which takes the target's name only once all of it is written and on disk. Until
// then, and whenever something fails or the process is killed, the old file stays as it
// was. Where the file system has unnamed temporary files (O_TMPFILE) nothing is left when
// the process dies midway; elsewhere a hidden ".NAME.XXXXXX" beside the target is used and
// removed on failure. A target that is a symbolic link stays one: the file it points to is
// replaced.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace BallEngine {

// A step of writing a whole file that failed: what was being done and the error number.
class EWholeFileError : public std::runtime_error {
public:
    EWholeFileError(const std::string& Step, int Errno);
    int Errno;
};

// The system's text for an error number, in English whatever the locale.
std::string ErrnoText(int Errno);

class TWholeFile {
public:
    // Creates the temporary file for Target, with the mode the target has (a new one gets
    // what the umask leaves of 0666). Throws EWholeFileError.
    explicit TWholeFile(const std::string& Target);
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;
    // Without Commit, the temporary file is removed and the target stays as it was.
    ~TWholeFile();

    void Write(std::string_view Bytes);
    // Flushes the file to disk and gives it the target's name. Throws EWholeFileError.
    void Commit();

    // The file that is replaced: the target, or where its symbolic links lead.
    const std::string& Destination() const { return Final; }

private:
    void OpenUnnamed(const std::string& Folder);
    void OpenNamed(const std::string& Folder);
    void Name();
    [[noreturn]] void Fail(const std::string& Step) const;
    std::string Shown() const;

    std::string Final;
    std::string Temporary;  // empty while the file has no name
    mode_t Mode = 0;
    int Descriptor = -1;
    bool Committed = false;
};

}  // namespace BallEngine
