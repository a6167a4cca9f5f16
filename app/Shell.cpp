// Placeholder services; replaced by the full application shell.
#include "Shell.h"

#include <QApplication>
#include <QMessageBox>

#include "NumberText.h"

namespace Shell {

QString TitleFromExecutablePath(const QString& Path) { return Path; }
QString ApplicationTitle() { return QStringLiteral("Ballbox"); }
QString WithClosingPeriod(const QString& Message) { return Message; }
// The box is modal and has no parent window: the call comes back only once the user has closed it.
void ReportError(const QString& Message) {
    QMessageBox::critical(nullptr, ApplicationTitle(), WithClosingPeriod(Message));
}
void ShowInformationBox(const QString& Text) {
    QMessageBox::information(nullptr, ApplicationTitle(), Text);
}
// Queued, so the quit runs from the event loop after the current handler has returned, not in the
// middle of it. It needs the application object to exist.
void TerminateRequest() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }
void ReportException(std::exception_ptr) { ReportError(QStringLiteral("Error")); }
QString DecimalSeparator() { return QStringLiteral("."); }
void ReadDecimalSeparator() {}
// The text goes over as UTF-8. An EConvertError from the conversion passes through to the caller,
// so callers must be ready for it.
double TextToReal(const QString& Text) {
    return NumberText::StrToFloat(Text.toStdString(), DecimalSeparator().toStdString());
}
std::int32_t TextToInt(const QString& Text) { return NumberText::StrToInt(Text.toStdString()); }
QString RealToText(double Value) {
    return QString::fromStdString(NumberText::FloatToStr(Value, DecimalSeparator().toStdString()));
}
QString IntToText(std::int64_t Value) { return QString::fromStdString(NumberText::IntToStr(Value)); }

}  // namespace Shell
