/*
 * Builds both windows anew for each test over a reset engine and random seed, and drives them with
 * simulated input. While a test runs, a repeating timer calls DismissBox, which notes the text of
 * a visible message box in BoxTexts and closes it; ErrorBoxAfter takes the text from there, and
 * TearDown fails the test for texts left over.
 */
#include "ControlWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <cstdlib>

#include "BallEngine.h"
#include "Random.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

// The process-wide state as a fresh start has it.
void ResetWorld() {
    BallEngine::RestoreStartState();
    Random::RandomSeed = 0;
}

constexpr int BoxWatchIntervalMs = 10;
constexpr int BoxTimeoutMs = 10000;

}  // namespace

void ControlWindowTest::SetUp() {
    Shell::Initialize();
    ResetWorld();
    BoxWatch.setInterval(BoxWatchIntervalMs);
    QObject::connect(&BoxWatch, &QTimer::timeout, [this] { DismissBox(); });
    BoxWatch.start();
    Form1 = new TForm1();
    Form2 = new TForm2();
    Form1->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
}

void ControlWindowTest::TearDown() {
    QCoreApplication::processEvents();
    for (const QString& Text : BoxTexts) {
        ADD_FAILURE() << "an error box no step waited for: " << Text.toStdString();
    }
    BoxWatch.stop();
    // The windows go in the reverse order of their creation.
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    BallEngine::ClearBalls();
}

void ControlWindowTest::DismissBox() {
    // Runs inside the box's own event loop.
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (Box == nullptr || !Box->isVisible()) {
        return;
    }
    BoxTexts.append(Box->text());
    if (QAbstractButton* Ok = Box->button(QMessageBox::Ok)) {
        QTest::mouseClick(Ok, Qt::LeftButton);
    } else {
        Box->done(0);
    }
}

QString ControlWindowTest::ErrorBoxAfter(const std::function<void()>& Action) {
    BoxTexts.clear();
    // An action that opens a modal box may not return until the box closes; the timer fires inside
    // the box's loop and closes it.
    Action();
    if (!QTest::qWaitFor([this] { return !BoxTexts.isEmpty(); }, BoxTimeoutMs)) {
        return QString();
    }
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, BoxTimeoutMs));
    // The text of a second box stays in the list, for TearDown to report unless another call
    // clears it.
    return BoxTexts.takeFirst();
}

QString LocaleSeparator() {
    const char* Locale = std::getenv("LC_ALL");
    const QString Name = Locale != nullptr ? QString::fromLatin1(Locale) : QString();
    if (Name.startsWith(QLatin1String("ru_RU"))) {
        return QStringLiteral(",");
    }
    if (Name.startsWith(QLatin1String("en_US"))) {
        return QStringLiteral(".");
    }
    return QLocale::system().decimalPoint();
}

QString Local(QString Number) {
    // With a point as separator "9,81" becomes "9.81"; a text without a comma passes unchanged.
    return Number.replace(QLatin1Char(','), LocaleSeparator());
}

QString Foreign(QString Number) {
    const QString Other =
        LocaleSeparator() == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    return Number.replace(QLatin1Char(','), Other);
}

void Type(QLineEdit* Edit, const QString& Text) {
    QTest::mouseClick(Edit, Qt::LeftButton);
    // The old text is selected and deleted first, so an empty Text leaves the edit empty.
    QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
    EXPECT_EQ(Edit->text(), Text);
}

void Click(QWidget* Control) {
    QTest::mouseClick(Control, Qt::LeftButton);
}

void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
