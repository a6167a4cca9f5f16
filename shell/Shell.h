// The application's services to the windows: its title, the error box, the
// information box, the terminate request, guarded event handlers and the user's
// number texts.
#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <utility>

namespace Shell {

// "ballbox" from "/usr/bin/ballbox.bin", "Ballbox" from "/opt/BallBox": the file name
// without its folder and without everything from its first "."; the first character
// stays as it is and the letters after it are turned to lower case.
QString TitleFromExecutablePath(const QString& Path);

// The title of this run, derived from the executable; captions both boxes.
QString ApplicationTitle();

// Readies the services for the run: the title, the decimal separator and its watch
// for locale changes. From then on only a terminate request ends the event loop.
void Initialize();

// The error box's text for a message: a "." is appended when the message is not
// empty and its last character sorts after ".".
QString WithClosingPeriod(const QString& Message);

// Reports an error in the modal error box. The box opens from the event loop just
// after the calling handler has returned, so a timer's handler never blocks itself.
void ReportError(const QString& Message);

// Shows a text in the modal information box and returns when it is dismissed.
void ShowInformationBox(const QString& Text);

// Asks the event loop to end and returns at once.
void TerminateRequest();

// The message an error reports: what() of a standard exception, "Out of memory" for
// a failed allocation, a general text for anything else.
QString ExceptionMessage(std::exception_ptr Error);

// Reports an exception in the error box.
void ReportException(std::exception_ptr Error);

// Runs an event handler; an exception that escapes it goes to the error box and the
// event loop goes on.
template <typename Handler>
void Guarded(Handler&& Run) noexcept {
    try {
        std::forward<Handler>(Run)();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

// Number texts with the user's decimal separator, read from the system locale at
// start and again when the locale changes.
QString DecimalSeparator();
void ReadDecimalSeparator();
double TextToReal(const QString& Text);       // throws NumberText::EConvertError
std::int32_t TextToInt(const QString& Text);  // throws NumberText::EConvertError
QString RealToText(double Value);
QString IntToText(std::int64_t Value);

}  // namespace Shell
