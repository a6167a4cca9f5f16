/*
 * Keeps one window alive across tests and resets it and the ball world before each. Frames are
 * timed by a tick counter fed from Timer1, so waiting for a frame means running the event loop
 * until the counter moves. Modal boxes are answered from a polling timer, which keeps firing
 * inside a box's own event loop while the test's code is blocked.
 */
#include "VisualizerFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "BallEngine.h"

namespace VisualizerTest {

namespace {
int TickCount = 0;
}

int Ticks() {
    return TickCount;
}

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) {
    return QTest::qWaitFor(Condition, TimeoutMs);
}

QImage NextFrame(const char* Name) {
    const int Before = Ticks();
    EXPECT_TRUE(WaitFor([&] { return Ticks() > Before; }));
    QImage Image = Form1->grabFramebuffer();
    QDir().mkpath(QStringLiteral("shots"));
    Image.save(QStringLiteral("shots/%1.png").arg(QLatin1String(Name)));
    return Image;
}

void ClickAt(QPoint Position) {
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, Position);
}

bool IsWhite(QColor Colour) {
    return Colour.red() > 200 && Colour.green() > 200 && Colour.blue() > 200;
}

bool IsBlack(QColor Colour) {
    return Colour.red() < 16 && Colour.green() < 16 && Colour.blue() < 16;
}

// Screen y grows downward, hence the minus. One unit is about 55.7 pixels, so x = 0.5 lands at 300
// + 27.9, rounded to 328.
QPoint OnScreen(double X, double Y) {
    // 45 degrees of view over 600 pixels, the plane 13 units in front of the camera.
    const double PixelsPerUnit = 300.0 / (13.0 * std::tan(22.5 * M_PI / 180.0));
    return QPoint(static_cast<int>(std::lround(300 + X * PixelsPerUnit)),
                  static_cast<int>(std::lround(300 - Y * PixelsPerUnit)));
}

void Visualizer::SetUp() {
    if (Form1 == nullptr) {
        Form1 = new TForm1();
        // Connected once per window, with the window as context, so a tick is never counted twice
        // after a test destroys the window and a new one is made.
        QObject::connect(Form1->Timer1, &TTimer::OnTimer, Form1, [] { ++TickCount; });
        Form1->show();
    }
    BallEngine::ClearBalls();
    BallEngine::Gravity = 0;
    BallEngine::WireMode = false;
    BallEngine::CollisionCount = 0;
    RotX = 0;
    RotY = 0;
    RotZ = 0;
    Form1->Timer1->SetInterval(25);
    Form1->Timer2->SetEnabled(false);
    Form1->Timer2->SetInterval(60000);
    Form1->showNormal();
    Form1->resize(600, 600);
    // Resizing and exposing take effect through events, so the test body must not start before
    // they have arrived.
    ASSERT_TRUE(WaitFor([] {
        return Form1->HasContext() && Form1->isVisible() && Form1->windowHandle()->isExposed() &&
               Form1->size() == QSize(600, 600);
    }));
}

// Lighting is left on for the next test of the same run, as a new window has it.
void Visualizer::TearDown() {
    if (Form1 != nullptr) {
        Form1->Image1Click();
    }
    BallEngine::ClearBalls();
    BallEngine::Gravity = 9.81;
}

TBoxWatcher::TBoxWatcher(TDecide Decide) : Decide(std::move(Decide)), Poll(new QTimer) {
    QObject::connect(Poll, &QTimer::timeout, [this] { Look(); });
    Poll->start(5);
}

TBoxWatcher::~TBoxWatcher() {
    // Deleting the timer also ends its connection, so Look cannot run on a destroyed watcher.
    delete Poll;
}

namespace {

QString TextOf(QWidget* Box) {
    if (auto* Message = qobject_cast<QMessageBox*>(Box)) {
        return Message->text();
    }
    QString Text;
    for (QLabel* Label : Box->findChildren<QLabel*>()) {
        Text += Label->text();
    }
    return Text;
}

void Dismiss(QWidget* Box) {
    const auto Buttons = Box->findChildren<QAbstractButton*>();
    if (!Buttons.isEmpty()) {
        Buttons.first()->click();
    } else if (auto* Dialog = qobject_cast<QDialog*>(Box)) {
        Dialog->accept();
    }
}

}  // namespace

void TBoxWatcher::Look() {
    QWidget* Top = QApplication::activeModalWidget();
    if (Top == nullptr || !Top->isVisible()) {
        return;
    }
    int Index = -1;
    for (std::size_t I = 0; I < Open.size(); ++I) {
        // Open and Boxes grow together and share indexes. A destroyed box leaves a null QPointer,
        // so a new box at the same address gets its own entry.
        if (Open[I] == Top) {
            Index = static_cast<int>(I);
        }
    }
    if (Index < 0) {
        Open.push_back(Top);
        Boxes.push_back({TextOf(Top)});
        Index = static_cast<int>(Boxes.size()) - 1;
    }
    if (Boxes[Index].Dismissed) {
        return;
    }
    if (!Decide(Index, Boxes[Index].Text)) {
        // The deadline runs from the first look at the box. Once it has passed, the test fails
        // here and control falls through to the dismissal.
        EXPECT_FALSE(Boxes[Index].GivenUp.hasExpired()) << "a box was never answered";
        if (!Boxes[Index].GivenUp.hasExpired()) {
            return;
        }
    }
    // Marked first, so that a look during the dismissal does not answer the box again.
    Boxes[Index].Dismissed = true;
    Dismiss(Top);
}

}  // namespace VisualizerTest
