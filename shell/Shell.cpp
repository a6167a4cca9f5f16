// The application's services: title, error and information boxes, terminate request
// and the user's number texts.
#include "Shell.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>

#include <iostream>
#include <new>
#include <string>

#include "NumberText.h"

namespace Shell {

namespace {

QString Title;
bool TitleKnown = false;
QString Separator;
bool SeparatorKnown = false;

const QEvent::Type TerminateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the terminate request and watches the application for locale changes.
class TApplicationEvents : public QObject {
public:
    using QObject::QObject;

    bool event(QEvent* Event) override {
        if (Event->type() != TerminateEvent)
            return QObject::event(Event);
        // exit() rather than quit(): quit() first asks every window to close, and a
        // window that only hides itself would then veto the end of the program.
        QCoreApplication::exit(0);
        return true;
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == QCoreApplication::instance() && Event->type() == QEvent::LocaleChange)
            ReadDecimalSeparator();
        return false;
    }
};

// The one receiver of this application, created on first use.
TApplicationEvents* ApplicationEvents() {
    static QPointer<TApplicationEvents> Events;
    QCoreApplication* Application = QCoreApplication::instance();
    if (Application == nullptr)
        return nullptr;
    if (Events.isNull()) {
        Events = new TApplicationEvents(Application);
        Application->installEventFilter(Events);
    }
    return Events;
}

// The numeric locale named by the environment, in the order the C library reads it.
// Qt keeps the system locale it read at start, so a change is read here directly.
QLocale NumericLocale() {
    for (const char* Variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray Name = qgetenv(Variable);
        if (!Name.isEmpty())
            return QLocale(QString::fromLocal8Bit(Name));
    }
    return QLocale::system();
}

// The width a window manager's title bar needs to show Title whole: the text in a bold
// title font, and room for the window menu, three buttons and the margins, each about as
// wide as the bar is high.
int CaptionWidth(const QString& Title) {
    QFont Font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    Font.setBold(true);
    const QFontMetrics Metrics(Font);
    const int BarHeight = Metrics.height() + 8;
    return Metrics.horizontalAdvance(Title) + 5 * BarHeight;
}

// A message box placed in the middle of the screen, wide enough for its caption. Qt's
// own placement of a box without a parent allows for a guessed window frame and lands
// off centre, and its size follows the text alone.
class TCentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* Event) override {
        ReserveCaptionWidth();
        QMessageBox::showEvent(Event);
        const QRect Screen = screen()->availableGeometry();
        move(Screen.center() - QPoint(width() / 2, height() / 2));
    }

private:
    // The box sizes itself to its layout, so the caption's width goes in as an empty
    // row of the layout, under the text and the button.
    void ReserveCaptionWidth() {
        auto* Grid = qobject_cast<QGridLayout*>(layout());
        if (Grid == nullptr || CaptionRoom != nullptr)
            return;
        CaptionRoom = new QSpacerItem(CaptionWidth(windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed);
        Grid->addItem(CaptionRoom, Grid->rowCount(), 0, 1, Grid->columnCount());
    }

    QSpacerItem* CaptionRoom = nullptr;
};

void ShowErrorBox(const QString& Message) {
    TCentredBox Box(QMessageBox::Critical, ApplicationTitle(), Message, QMessageBox::Ok);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

}  // namespace

QString TitleFromExecutablePath(const QString& Path) {
    QString Name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype Dot = Name.indexOf(QLatin1Char('.'));
    if (Dot >= 0)
        Name.truncate(Dot);
    if (Name.isEmpty())
        return Name;
    const qsizetype FirstLength = Name.front().isHighSurrogate() && Name.size() > 1 ? 2 : 1;
    return Name.left(FirstLength) + Name.mid(FirstLength).toLower();
}

QString ApplicationTitle() {
    if (!TitleKnown && QCoreApplication::instance() != nullptr) {
        Title = TitleFromExecutablePath(QCoreApplication::applicationFilePath());
        TitleKnown = true;
    }
    return Title;
}

QString WithClosingPeriod(const QString& Message) {
    if (Message.isEmpty() || Message.back() <= QLatin1Char('.'))
        return Message;
    return Message + QLatin1Char('.');
}

void Initialize() {
    ApplicationTitle();
    ReadDecimalSeparator();
    // Only a terminate request ends the program, never the last window going away.
    if (auto* Application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        Application->setQuitOnLastWindowClosed(false);
}

void ReportError(const QString& Message) {
    const QString Text = WithClosingPeriod(Message);
    QCoreApplication* Application = QCoreApplication::instance();
    if (Application == nullptr) {
        std::cerr << Text.toStdString() << '\n';
        return;
    }
    QMetaObject::invokeMethod(
        Application, [Text] { ShowErrorBox(Text); }, Qt::QueuedConnection);
}

void ShowInformationBox(const QString& Text) {
    TCentredBox Box(QMessageBox::NoIcon, ApplicationTitle(), Text, QMessageBox::Ok);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

void TerminateRequest() {
    // Low priority: whatever the start-up has already queued, such as showing the
    // main window, still happens before the loop ends.
    if (TApplicationEvents* Events = ApplicationEvents())
        QCoreApplication::postEvent(Events, new QEvent(TerminateEvent), Qt::LowEventPriority);
}

QString ExceptionMessage(std::exception_ptr Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& Exception) {
        return QString::fromUtf8(Exception.what());
    } catch (...) {
        return QStringLiteral("An error of an unknown kind occurred");
    }
}

void ReportException(std::exception_ptr Error) {
    ReportError(ExceptionMessage(Error));
}

void ReadDecimalSeparator() {
    Separator = NumericLocale().decimalPoint();
    SeparatorKnown = true;
    ApplicationEvents();
}

QString DecimalSeparator() {
    if (!SeparatorKnown)
        ReadDecimalSeparator();
    return Separator;
}

double TextToReal(const QString& Text) {
    return NumberText::StrToFloat(Text.toStdString(), DecimalSeparator().toStdString());
}

std::int32_t TextToInt(const QString& Text) {
    return NumberText::StrToInt(Text.toStdString());
}

QString RealToText(double Value) {
    return QString::fromStdString(NumberText::FloatToStr(Value, DecimalSeparator().toStdString()));
}

QString IntToText(std::int64_t Value) {
    return QString::fromStdString(NumberText::IntToStr(Value));
}

}  // namespace Shell
