// The application object and the program's start-up guard.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace Shell {

// Rounding to nearest and every floating-point exception masked: a division by zero,
// an overflow or an invalid operation gives an infinity or a NaN and never traps.
void FixFloatingPointEnvironment();

// The Qt application. An exception that still reaches the event dispatch, past the
// guard of its handler, is reported in the error box like any other.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Runs the program's start-up, event loop and shutdown. An error that escapes them
// is shown in the "Application Error" box and gives exit code 1.
int RunProgram(const std::function<int()>& Program);

}  // namespace Shell
