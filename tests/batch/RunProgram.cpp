/*
 * Forks a child that turns into BALLBOX_EXECUTABLE, and reports its end as a TRun. In a file run
 * StartChild sends the output to .stdout and .stderr in the run's folder, and WaitForEnd reaps the
 * child, reads both files and deletes them; RunOnTerminal reads a pseudo-terminal instead. The two
 * names are fixed, so runs that overlap need folders of their own, and a started run can be waited
 * for only once.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace BatchTesting {

namespace {

// The pointers lead into the strings of Arguments, which must therefore stay alive and unchanged
// until execv.
std::vector<char*> ArgumentVector(std::vector<std::string>& Arguments) {
    std::vector<char*> Vector;
    for (std::string& Argument : Arguments) {
        Vector.push_back(Argument.data());
    }
    Vector.push_back(nullptr);
    return Vector;
}

[[noreturn]] void ExecWithoutDisplay(std::vector<std::string> Arguments, const std::string& Folder,
                                     const TEnvironment& Environment = {}) {
    Arguments.insert(Arguments.begin(), BALLBOX_EXECUTABLE);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    // Set after the removals above, so Environment can bring back a variable such as
    // QT_QPA_PLATFORM.
    for (const auto& [Name, Value] : Environment) {
        setenv(Name.c_str(), Value.c_str(), 1);
    }
    if (chdir(Folder.c_str()) != 0) {
        // _exit skips the exit handlers and the buffered output that fork copied from the parent.
        _exit(126);
    }
    std::vector<char*> Vector = ArgumentVector(Arguments);
    execv(Vector[0], Vector.data());
    _exit(127);
}

int StatusOf(pid_t Child) {
    int Status = 0;
    waitpid(Child, &Status, 0);
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

std::string Slurp(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

}  // namespace

namespace {

pid_t StartChild(const std::vector<std::string>& Arguments, const std::string& Folder,
                 unsigned long FileSizeLimit, const TEnvironment& Environment) {
    const std::string OutputPath = Folder + "/.stdout";
    const std::string ErrorsPath = Folder + "/.stderr";
    const pid_t Child = fork();
    if (Child == 0) {
        // Opened before the change of folder, so a relative Folder still counts from the parent's.
        const int Out = open(OutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int Err = open(ErrorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Out < 0 || Err < 0 || dup2(Out, 1) < 0 || dup2(Err, 2) < 0) {
            _exit(125);
        }
        // execv keeps the limit, which therefore covers the two output files as well.
        const rlimit Limit{FileSizeLimit, FileSizeLimit};
        if (FileSizeLimit != 0 && setrlimit(RLIMIT_FSIZE, &Limit) != 0) {
            _exit(125);
        }
        ExecWithoutDisplay(Arguments, Folder, Environment);
    }
    return Child;
}

}  // namespace

TRun RunWithoutDisplay(const std::vector<std::string>& Arguments, const std::string& Folder,
                       unsigned long FileSizeLimit, const TEnvironment& Environment) {
    return WaitForEnd({StartChild(Arguments, Folder, FileSizeLimit, Environment), Folder});
}

TStarted StartWithoutDisplay(const std::vector<std::string>& Arguments, const std::string& Folder) {
    return {StartChild(Arguments, Folder, 0, {}), Folder};
}

TRun WaitForEnd(const TStarted& Started) {
    const std::string OutputPath = Started.Folder + "/.stdout";
    const std::string ErrorsPath = Started.Folder + "/.stderr";
    TRun Run;
    Run.Status = StatusOf(Started.Process);
    Run.Output = Slurp(OutputPath);
    Run.Errors = Slurp(ErrorsPath);
    unlink(OutputPath.c_str());
    unlink(ErrorsPath.c_str());
    return Run;
}

TRun RunOnTerminal(const std::vector<std::string>& Arguments, const std::string& Folder) {
    int Terminal = -1;
    const pid_t Child = forkpty(&Terminal, nullptr, nullptr, nullptr);
    if (Child == 0) {
        ExecWithoutDisplay(Arguments, Folder);
    }
    TRun Run;
    char Buffer[4096];
    // Reading to the end comes before the wait: a child facing a full terminal buffer would block
    // and never exit.
    for (;;) {
        const ssize_t Count = read(Terminal, Buffer, sizeof Buffer);
        if (Count <= 0) {
            break;  // EIO once the program has closed its side
        }
        Run.Output.append(Buffer, static_cast<std::size_t>(Count));
    }
    close(Terminal);
    Run.Status = StatusOf(Child);
    return Run;
}

}  // namespace BatchTesting
