// The X11 test client against windows of this process: it finds them by title, clicks
// and types into them, reads their pixels and the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>

#include "XClient.h"

using namespace std::chrono_literals;

namespace {

// Each test opens a Qt window in this same process and drives it from outside through
// XClient::TDisplay, so one thread plays both the client and the program it works on. What the
// client sends takes effect only when Qt handles its events, hence the waits use QTest::qWaitFor,
// which runs the event loop between checks and gives up after this many milliseconds. FindShown
// supplies the window handle that the clicks, pixel grabs and close requests need.
constexpr int Timeout = 10000;

// Finds the window while Qt goes on handling its events.
std::optional<XClient::TWindow> FindShown(XClient::TDisplay& Display, const std::string& Title) {
    // Overwritten at each poll, so it ends up holding the result of the last look.
    std::optional<XClient::TWindow> Found;
    const bool Shown = QTest::qWaitFor(
        [&] {
            Found = Display.FindWindow(Title, static_cast<int>(QCoreApplication::applicationPid()));
            return Found && Display.IsShown(*Found);
        },
        Timeout);
    // After a timeout Found may still hold a window that exists but is not shown, so it is dropped
    // here.
    return Shown ? Found : std::nullopt;
}

TEST(XClient, ClicksTypesAndReadsPixelsOfARealWindow) {
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Проба"));
    Window.setStyleSheet(QStringLiteral("background: rgb(0, 128, 255);"));
    auto* Layout = new QVBoxLayout(&Window);
    auto* Button = new QPushButton(QStringLiteral("Create"));
    auto* Edit = new QLineEdit;
    Layout->addWidget(Button);
    Layout->addWidget(Edit);
    Window.resize(300, 200);
    Window.show();
    int Clicks = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++Clicks; });

    XClient::TDisplay Display;
    const auto Found = FindShown(Display, "Проба");
    ASSERT_TRUE(Found);
    const XClient::TRect Frame = Display.Geometry(*Found);
    EXPECT_EQ(Frame.Width, 300);
    EXPECT_EQ(Frame.Height, 200);

    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Display.HasInputFocus(*Found); }, Timeout));

    // Click takes coordinates relative to the window found, while rect() is relative to the
    // button.
    const QPoint ButtonCentre = Button->mapTo(&Window, Button->rect().center());
    Display.Click(*Found, ButtonCentre.x(), ButtonCentre.y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Clicks == 1; }, Timeout));

    const QPoint EditCentre = Edit->mapTo(&Window, Edit->rect().center());
    Display.Click(*Found, EditCentre.x(), EditCentre.y());
    // Typed keys go to the widget with the focus, so typing has to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edit->hasFocus(); }, Timeout));
    Display.TypeText("-4,5E+3 $FF");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->text() == "-4,5E+3 $FF"; }, Timeout))
        << Edit->text().toStdString();
    Display.PressKey("BackSpace");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->text() == "-4,5E+3 $F"; }, Timeout));

    const XClient::TImage Image = Display.Grab(*Found);
    ASSERT_EQ(Image.Width, 300);
    ASSERT_EQ(Image.Height, 200);
    // The window's background, away from the button and the edit.
    EXPECT_EQ(Image.Pixel(2, 2), 0x0080FFu);
    // The opposite corner, two pixels in from the last column 299 and row 199.
    EXPECT_EQ(Image.Pixel(297, 197), 0x0080FFu);
}

TEST(XClient, ClosingAsTheWindowManagerDoesSendsACloseEvent) {
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Closable"));
    Window.show();
    XClient::TDisplay Display;
    const auto Found = FindShown(Display, "Closable");
    ASSERT_TRUE(Found);
    Display.Close(*Found);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window.isVisible(); }, Timeout));
}

}  // namespace
