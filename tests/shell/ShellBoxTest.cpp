// The error box, the information box, the terminate request and the decimal
// separator, with real windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

#include "Application.h"
#include "NumberText.h"
#include "Shell.h"

namespace {

// Runs the shell's boxes and its terminate request in real event loops. A box holds up its caller
// until it is dismissed, so a test first arms AnswerNextBox, whose timer finds the box, copies
// what it shows into a TBoxSeen and clicks OK; the test then checks the copy. The terminate tests
// enter the application's loop and pass only if the request ends it. The separator test changes
// the locale variables and announces the change by an event. This constant limits each wait, in
// milliseconds.
constexpr int Timeout = 10000;

// What a message box showed while it was open.
struct TBoxSeen {
    // Set last, after the click, so once it is true the other fields are filled.
    bool Answered = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    Qt::WindowModality Modality = Qt::NonModal;
    QPoint Centre;
    QPoint ScreenCentre;
    int Width = 0;
    // Stays false when no tick counter was given.
    bool KeptTicking = false;
};

// Once a message box is the active modal widget, records what it shows, waits from
// inside the box's own loop until Ticks has grown (when given) and clicks its OK
// button.
void AnswerNextBox(TBoxSeen& Seen, const int* Ticks = nullptr) {
    // The timer outlives this function, so the caller's Seen and Ticks must last until the box is
    // answered.
    auto* Poll = new QTimer(qApp);
    QObject::connect(Poll, &QTimer::timeout, [Poll, &Seen, Ticks] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box == nullptr || !Box->isVisible())
            return;
        // Stopped before the wait and the click, so that one call answers one box. The timer is
        // running this very handler, so it is deleted later and not here.
        Poll->stop();
        Poll->deleteLater();
        Seen.Title = Box->windowTitle();
        Seen.Text = Box->text();
        Seen.Icon = Box->icon();
        for (QAbstractButton* Button : Box->buttons())
            Seen.Buttons << Button->text();
        Seen.Modality = Box->windowModality();
        Seen.Centre = Box->frameGeometry().center();
        Seen.Width = Box->width();
        Seen.ScreenCentre = Box->screen()->availableGeometry().center();
        if (Ticks != nullptr) {
            const int TicksAtOpen = *Ticks;
            // Five more ticks than at the start of the wait prove that another timer runs while
            // the box is open.
            Seen.KeptTicking = QTest::qWaitFor([&] { return *Ticks >= TicksAtOpen + 5; }, Timeout);
        }
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
        Seen.Answered = true;
    });
    Poll->start(10);
}

bool NoModalBox() {
    return QApplication::activeModalWidget() == nullptr;
}

struct TErrorCase {
    std::function<void()> Handler;
    QString Text;
};

TEST(ErrorBox, ReportsAnErrorOfATimerHandlerWhileTheTimersGoOn) {
    // A message without closing punctuation gets a full stop, while "Stop!" keeps its own ending.
    // bad_alloc is shown with a fixed text, and the last case raises a real conversion error.
    const TErrorCase Cases[] = {
        {[] { throw std::runtime_error("Bad radius"); }, "Bad radius."},
        {[] { throw std::runtime_error("Stop!"); }, "Stop!"},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { Shell::TextToInt("abc"); }, "'abc' is not a valid integer value."},
    };
    for (const TErrorCase& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        int Ticks = 0;
        bool Thrown = false;
        bool RanOn = false;
        QTimer Ticker;
        QObject::connect(&Ticker, &QTimer::timeout, [&] {
            ++Ticks;
            if (Thrown)
                return;
            // Set before the handler runs, so only the first tick throws; later ticks just count.
            Thrown = true;
            Shell::Guarded([&] {
                Case.Handler();
                // Reached only if the handler returns normally, so it must stay false.
                RanOn = true;
            });
        });
        TBoxSeen Seen;
        AnswerNextBox(Seen, &Ticks);
        Ticker.start(5);
        // Waiting for the answer alone is not enough: the box can still be the active modal widget
        // then, and the next case's poll could take it for its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Seen.Answered && NoModalBox(); }, Timeout));
        EXPECT_FALSE(RanOn);
        EXPECT_EQ(Seen.Title, "shell_box_test");
        EXPECT_EQ(Seen.Text, Case.Text);
        EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
        EXPECT_EQ(Seen.Buttons, QStringList{"OK"});
        EXPECT_EQ(Seen.Modality, Qt::ApplicationModal);
        EXPECT_TRUE(Seen.KeptTicking) << "the timer stopped while the box was open";
        const int TicksAfterBox = Ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Ticks >= TicksAfterBox + 3; }, Timeout));
    }
}

TEST(InformationBox, ShowsTheTextCentredAndReturnsWhenDismissed) {
    int Ticks = 0;
    QTimer Ticker;
    QObject::connect(&Ticker, &QTimer::timeout, [&] { ++Ticks; });
    Ticker.start(5);
    bool Returned = false;
    bool ReturnedWhileOpen = false;
    TBoxSeen Seen;
    AnswerNextBox(Seen, &Ticks);
    // The call does not return until the box is dismissed, so it is started from the loop that the
    // wait below runs. Called directly, it would keep the test from reaching that wait.
    QTimer::singleShot(0, [&] {
        Shell::ShowInformationBox("17");
        // True if the call came back before OK was clicked.
        ReturnedWhileOpen = !Seen.Answered;
        Returned = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Returned; }, Timeout));
    EXPECT_FALSE(ReturnedWhileOpen);
    EXPECT_EQ(Seen.Title, "shell_box_test");
    EXPECT_EQ(Seen.Text, "17");
    EXPECT_EQ(Seen.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(Seen.Buttons, QStringList{"OK"});
    EXPECT_EQ(Seen.Modality, Qt::ApplicationModal);
    // The horizontal and vertical offsets together may reach two pixels, which leaves room for
    // rounding when sizes are odd.
    EXPECT_LE((Seen.Centre - Seen.ScreenCentre).manhattanLength(), 2)
        << Seen.Centre.x() << "," << Seen.Centre.y() << " vs " << Seen.ScreenCentre.x() << ","
        << Seen.ScreenCentre.y();
    EXPECT_TRUE(Seen.KeptTicking);

    // A window manager's title bar shows the caption in full: its text in a bold title
    // font, beside at least three buttons about as wide as the text is high.
    QFont TitleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    TitleFont.setBold(true);
    const QFontMetrics Title(TitleFont);
    EXPECT_GE(Seen.Width, Title.horizontalAdvance(Seen.Title) + 3 * Title.height());
}

TEST(StartUp, AnEscapingErrorShowsTheApplicationErrorBoxAndGivesCodeOne) {
    TBoxSeen Seen;
    // Armed first, because RunProgram returns only after its error box is answered.
    AnswerNextBox(Seen);
    // The return type is written out because a lambda that only throws would be deduced to return
    // void.
    const int Code = Shell::RunProgram([]() -> int { throw std::runtime_error("Broken start"); });
    EXPECT_EQ(Code, 1);
    EXPECT_TRUE(Seen.Answered);
    EXPECT_EQ(Seen.Title, "Application Error");
    EXPECT_EQ(Seen.Text, "Exception std::runtime_error in module shell_box_test.\nBroken start.");
    EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
    // Without an error the function's own result comes back, and no box is armed for because none
    // should open.
    EXPECT_EQ(Shell::RunProgram([] { return 0; }), 0);
}

TEST(TerminateRequest, EndsTheLoopAfterWhatWasQueuedBeforeIt) {
    Shell::Initialize();
    bool QueuedRan = false;
    bool Returned = false;
    // Made before the loop starts, when a plain quit would have no effect, so the request has to
    // be kept until exec runs. The function queued after it must still run before the loop ends.
    Shell::TerminateRequest();
    Returned = true;
    QMetaObject::invokeMethod(
        qApp, [&] { QueuedRan = QueuedRan || Returned; }, Qt::QueuedConnection);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(QueuedRan);
}

TEST(TerminateRequest, OnlyItEndsTheLoopNotTheLastWindowClosing) {
    Shell::Initialize();
    QWidget Window;
    Window.show();
    bool RanOnAfterClose = false;
    QTimer::singleShot(0, [&] {
        Window.close();
        // If closing the last window ended the loop, this timer would never fire and the flag
        // would stay false. The delay gives such an ending time to happen.
        QTimer::singleShot(100, [&] {
            RanOnAfterClose = true;
            Shell::TerminateRequest();
        });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(RanOnAfterClose);
}

TEST(TerminateRequest, EndsTheProgramFromInsideAModalBox) {
    Shell::Initialize();
    bool BoxReturned = false;
    QTimer::singleShot(0, [&] {
        Shell::ShowInformationBox("Result");
        BoxReturned = true;
    });
    auto* Poll = new QTimer(qApp);
    QObject::connect(Poll, &QTimer::timeout, [Poll] {
        if (QApplication::activeModalWidget() == nullptr)
            return;
        Poll->stop();
        // Two loops are running here, the application's and the box's inside it, and the request
        // must end both. BoxReturned then shows that the box's call came back to its caller.
        Shell::TerminateRequest();
    });
    Poll->start(10);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(BoxReturned);
}

struct TLocaleCase {
    const char* LcAll;
    const char* LcNumeric;
    const char* Lang;
    QString Separator;
};

// An empty string in the table means that the variable is removed, not set to an empty value.
void SetOrUnset(const char* Variable, const char* Value) {
    if (*Value == '\0')
        qunsetenv(Variable);
    else
        qputenv(Variable, Value);
}

TEST(DecimalSeparator, FollowsTheLocaleWhenItChanges) {
    // LC_ALL wins over LC_NUMERIC, and that over LANG: the third row takes the comma from
    // LC_NUMERIC although LANG names an English locale, and the fifth takes the point from LC_ALL.
    const TLocaleCase Cases[] = {
        {"ru_RU.UTF-8", "", "", ","},
        {"en_US.UTF-8", "", "", "."},
        {"", "ru_RU.UTF-8", "en_US.UTF-8", ","},
        {"", "", "de_DE.UTF-8", ","},
        {"en_US.UTF-8", "ru_RU.UTF-8", "", "."},
        {"", "", "ar_EG.UTF-8", QString::fromUtf8("\xd9\xab")},
        {"C", "", "", "."},
    };
    for (const TLocaleCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.LcAll) + "/" + Case.LcNumeric + "/" + Case.Lang);
        SetOrUnset("LC_ALL", Case.LcAll);
        SetOrUnset("LC_NUMERIC", Case.LcNumeric);
        SetOrUnset("LANG", Case.Lang);
        // Changing the environment notifies nobody, so the test sends the event itself. sendEvent
        // delivers it before returning, so the next check already sees the new separator.
        QEvent Change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &Change);
        EXPECT_EQ(Shell::DecimalSeparator(), Case.Separator);
        EXPECT_EQ(Shell::TextToReal(" 2" + Case.Separator + "5e1 "), 25.0);
        EXPECT_EQ(Shell::RealToText(-0.25), "-0" + Case.Separator + "25");
        EXPECT_EQ(Shell::RealToText(1.5e-5), "1" + Case.Separator + "5E-5");
        // Picks a separator the locale does not use: the comma where the point is current,
        // otherwise the point, which the Arabic locale must refuse too.
        const QString Other = Case.Separator == "." ? "0,1" : "0.1";
        try {
            Shell::TextToReal(Other);
            ADD_FAILURE() << "accepted " << Other.toStdString();
        } catch (const NumberText::EConvertError& Error) {
            EXPECT_EQ(QString::fromUtf8(Error.what()),
                      "'" + Other + "' is not a valid floating point value");
        }
    }
}

}  // namespace
