/*
 * Catches exceptions at two levels. One thrown while an event is delivered is reported and the
 * event loop can go on; one that escapes the whole program function ends the run with exit code 1,
 * after its text has gone to standard error and, if an application object exists, to a message
 * box.
 */
#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>

#include <cxxabi.h>
#include <cfenv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "Shell.h"

namespace Shell {

namespace {

QString Demangled(const char* Name) {
    if (Name == nullptr)
        return QStringLiteral("(unknown)");
    int Status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    // "St13runtime_error" becomes "std::runtime_error"; a name it cannot read is shown raw.
    std::unique_ptr<char, decltype(&std::free)> Readable(
        abi::__cxa_demangle(Name, nullptr, nullptr, &Status), &std::free);
    return QString::fromUtf8(Status == 0 && Readable ? Readable.get() : Name);
}

// The text of the "Application Error" box: the error's class, the module and the
// error's message.
QString ApplicationErrorText(std::exception_ptr Error, const char* ClassName) {
    const QString Module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QStringLiteral("Exception %1 in module %2.\n%3")
        .arg(Demangled(ClassName), Module, WithClosingPeriod(ExceptionMessage(Error)));
}

}  // namespace

// Acts on the calling thread only. With the traps off, a floating-point division by zero gives an
// infinity instead of a signal.
void FixFloatingPointEnvironment() {
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        // Stops the exception here, before it unwinds through Qt's event loop.
        ReportException(std::current_exception());
        return false;
    }
}

int RunProgram(const std::function<int()>& Program) {
    try {
        return Program();
    } catch (...) {
        // Has to be asked inside the handler, while the exception is still current.
        const std::type_info* Type = abi::__cxa_current_exception_type();
        const QString Text =
            ApplicationErrorText(std::current_exception(), Type ? Type->name() : nullptr);
        std::cerr << Text.toStdString() << '\n';
        // A message box needs an application object, and there is none if Program failed before
        // making one or unwinding has destroyed it.
        if (QCoreApplication::instance() != nullptr) {
            QMessageBox Box(QMessageBox::Critical, QStringLiteral("Application Error"), Text,
                            QMessageBox::Ok);
            Box.exec();
        }
        return 1;
    }
}

}  // namespace Shell
