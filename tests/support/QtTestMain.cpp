// Entry of the test programs with real windows: one QApplication for all cases.
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int ThreadCount() {
    int Count = 0;
    std::error_code Error;
    for (std::filesystem::directory_iterator Entry("/proc/self/task", Error), End;
         !Error && Entry != End; Entry.increment(Error)) {
        ++Count;
    }
    return Count;
}

// Qt's own threads (the X event reader, the D-Bus connection thread of the
// accessibility bridge) are detached: waiting for them returns while they are still
// ending, and the last of them is stopped only by a destructor at exit. The leak
// check of the sanitizer build runs after every other exit handler and stops all
// threads of the process; meeting a thread half way through its end, it can crash
// ("Tracer caught signal 11"), failing a test that passed. Registered before any
// Qt object exists, this handler runs after Qt's exit handlers and just before the
// leak check, and lets the process become single-threaded first.
void WaitForTheOtherThreadsToEnd() {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ThreadCount() > 1 && std::chrono::steady_clock::now() < Deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::atexit(WaitForTheOtherThreadsToEnd);
    testing::InitGoogleTest(&argc, argv);
    QApplication Application(argc, argv);
    return RUN_ALL_TESTS();
}
