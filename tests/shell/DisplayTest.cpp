// Which settings leave the windows without a display, read before the application object.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "Display.h"

namespace {

using Shell::TDisplaySettings;

// Checks, in two halves, whether the windows could have a display before an application object
// exists. MissingDisplay turns a settings struct into an empty optional or the message for the
// user, and the table test feeds it structs built by hand. ReadDisplaySettings fills that struct
// from the arguments and three environment variables, so its test needs a fixture that sets those
// variables and puts them back.
TEST(DisplayTest, APlatformThatNeedsADisplayIsRefusedOnlyWhenNoneIsNamed) {
    const struct {
        TDisplaySettings Settings;
        const char* Problem;  // null: the windows may try
    } Cases[] = {
        {{"", "", ""}, "no display found (DISPLAY and WAYLAND_DISPLAY are not set)"},
        {{"", ":0", ""}, nullptr},
        {{"", "", "wayland-0"}, nullptr},
        {{"xcb", "", "wayland-0"}, "no display found (DISPLAY is not set)"},
        {{"xcb:nodpi", "", ""}, "no display found (DISPLAY is not set)"},
        {{"xcb", ":1", ""}, nullptr},
        // These need no display, or find one of their own.
        {{"offscreen", "", ""}, nullptr},
        {{"vnc", "", ""}, nullptr},
        {{"wayland", "", ""}, nullptr},
        {{"xcb;offscreen", "", ""}, nullptr},
    };
    for (const auto& [Settings, Problem] : Cases) {
        SCOPED_TRACE(("platform '" + Settings.Platform + "', display '" + Settings.Display +
                      "', wayland '" + Settings.WaylandDisplay + "'")
                         .toStdString());
        // With no platform named, either display variable is enough. "xcb" needs DISPLAY itself,
        // so "wayland-0" does not help it, and "xcb:nodpi" counts as "xcb". In "xcb;offscreen" the
        // second platform needs no display, so the list passes.
        const std::optional<QString> Found = Shell::MissingDisplay(Settings);
        if (Problem == nullptr) {
            EXPECT_FALSE(Found.has_value()) << Found->toStdString();
        } else {
            // An assertion that ends the test, because the next line reads the optional's value.
            ASSERT_TRUE(Found.has_value());
            EXPECT_EQ(*Found, Problem);
        }
    }
}

// Restores the three variables a test changes.
class DisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* Name : Names) {
            Saved.append(qgetenv(Name));
            // qgetenv gives an empty array for an unset variable and for an empty one, so whether
            // it was set is kept apart.
            Had.append(qEnvironmentVariableIsSet(Name));
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":5");
        qunsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override {
        for (qsizetype Index = 0; Index < Names.size(); ++Index) {
            if (Had.at(Index)) {
                qputenv(Names.at(Index), Saved.at(Index));
            } else {
                qunsetenv(Names.at(Index));
            }
        }
    }

    // Saved and Had are filled in this order, and TearDown pairs the three lists by index.
    const QList<const char*> Names{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
    QList<QByteArray> Saved;
    QList<bool> Had;
};

TEST_F(DisplaySettingsTest, TheToolkitsOptionsComeBeforeTheEnvironment) {
    const struct {
        QStringList Arguments;
        QString Platform;
        QString Display;
    } Cases[] = {
        {{"ballbox"}, "xcb", ":5"},
        {{"ballbox", "-platform", "offscreen"}, "offscreen", ":5"},
        {{"ballbox", "--platform", "offscreen", "scene.txt"}, "offscreen", ":5"},
        {{"ballbox", "-display", ":7"}, "xcb", ":7"},
        {{"ballbox", "--display", ":7", "-platform", "vnc"}, "vnc", ":7"},
        // An option's value is not an option of its own.
        {{"ballbox", "-platform"}, "xcb", ":5"},
    };
    // One or two dashes are accepted, and each option overrides only its own setting: "-display
    // :7" leaves the platform at the environment's "xcb". A last "-platform" without a value
    // changes nothing.
    for (const auto& [Arguments, Platform, Display] : Cases) {
        SCOPED_TRACE(Arguments.join(' ').toStdString());
        const TDisplaySettings Settings = Shell::ReadDisplaySettings(Arguments);
        EXPECT_EQ(Settings.Platform, Platform);
        EXPECT_EQ(Settings.Display, Display);
        EXPECT_EQ(Settings.WaylandDisplay, "");
    }
}

}  // namespace
