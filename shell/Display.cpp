#include "Display.h"

#include <QtGlobal>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace Shell {

namespace {

// The toolkit reads its own options with one dash or two.
bool IsToolkitOption(const QString& Argument, const char* Name) {
    const QString Bare = Argument.startsWith(QLatin1String("--")) ? Argument.mid(1) : Argument;
    return Bare == QLatin1Char('-') + QLatin1String(Name);
}

// The value of the last "-NAME VALUE" among the arguments; empty when there is none.
QString ToolkitOptionValue(const QStringList& Arguments, const char* Name) {
    QString Value;
    for (qsizetype Index = 1; Index + 1 < Arguments.size(); ++Index) {
        if (IsToolkitOption(Arguments.at(Index), Name)) {
            Value = Arguments.at(++Index);
        }
    }
    return Value;
}

// "wayland;xcb:nodpi" names the plugins "wayland" and "xcb", tried in that order.
QStringList PluginNames(const QString& Platform) {
    QStringList Names;
    for (const QString& Entry : Platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Names.append(Entry.section(QLatin1Char(':'), 0, 0).trimmed());
    }
    return Names;
}

bool IsX11(const QString& Plugin) {
    return Plugin == QLatin1String("xcb");
}

// A message of the toolkit held back while the application object is made.
struct THeldMessage {
    QtMsgType Type;
    std::string Category;
    QString Text;
};

// One watch at a time: the message handler reads it.
struct TWatchState {
    QString Program;
    TDisplaySettings Settings;
    QtMessageHandler Previous = nullptr;
    std::vector<THeldMessage> Held;
};
TWatchState* Watch = nullptr;

// What was tried, for the line printed when the platform could not start.
QString UnreachableProblem(const TDisplaySettings& Settings) {
    QStringList Tried;
    if (!Settings.Display.isEmpty()) {
        Tried.append(QStringLiteral("DISPLAY is '%1'").arg(Settings.Display));
    }
    if (!Settings.WaylandDisplay.isEmpty()) {
        Tried.append(QStringLiteral("WAYLAND_DISPLAY is '%1'").arg(Settings.WaylandDisplay));
    }
    if (!Settings.Platform.isEmpty()) {
        Tried.append(QStringLiteral("platform '%1'").arg(Settings.Platform));
    }
    if (Tried.isEmpty()) {
        return QStringLiteral("cannot connect to a display");
    }
    return QStringLiteral("cannot connect to the display (%1)")
        .arg(Tried.join(QLatin1String(", ")));
}

void HoldOrEnd(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type == QtFatalMsg) {
        std::cerr << NoDisplayLine(Watch->Program, UnreachableProblem(Watch->Settings))
                         .toLocal8Bit()
                         .constData()
                  << '\n'
                  << std::flush;
        std::_Exit(1);
    }
    Watch->Held.push_back({Type, Context.category != nullptr ? Context.category : "", Message});
}

}  // namespace

TDisplaySettings ReadDisplaySettings(const QStringList& Arguments) {
    TDisplaySettings Settings;
    Settings.Platform = ToolkitOptionValue(Arguments, "platform");
    if (Settings.Platform.isEmpty()) {
        Settings.Platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    }
    Settings.Display = ToolkitOptionValue(Arguments, "display");
    if (Settings.Display.isEmpty()) {
        Settings.Display = qEnvironmentVariable("DISPLAY");
    }
    Settings.WaylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    return Settings;
}

std::optional<QString> MissingDisplay(const TDisplaySettings& Settings) {
    const QStringList Plugins = PluginNames(Settings.Platform);
    if (Plugins.isEmpty()) {
        // Qt's default picks X11 or Wayland, whichever the session has.
        if (Settings.Display.isEmpty() && Settings.WaylandDisplay.isEmpty()) {
            return QStringLiteral("no display found (DISPLAY and WAYLAND_DISPLAY are not set)");
        }
        return std::nullopt;
    }
    // Another plugin in the list may do without; Wayland has a default socket name.
    for (const QString& Plugin : Plugins) {
        if (!IsX11(Plugin)) {
            return std::nullopt;
        }
    }
    if (Settings.Display.isEmpty()) {
        return QStringLiteral("no display found (DISPLAY is not set)");
    }
    return std::nullopt;
}

QString NoDisplayLine(const QString& Program, const QString& Problem) {
    return QStringLiteral("%1: %2; use --batch to run without windows").arg(Program, Problem);
}

TDisplayWatch::TDisplayWatch(const QString& Program, const TDisplaySettings& Settings) {
    Watch = new TWatchState{Program, Settings, nullptr, {}};
    Watch->Previous = qInstallMessageHandler(&HoldOrEnd);
}

TDisplayWatch::~TDisplayWatch() {
    qInstallMessageHandler(Watch->Previous);
    TWatchState* Ended = std::exchange(Watch, nullptr);
    for (const THeldMessage& Message : Ended->Held) {
        const QMessageLogContext Context(nullptr, 0, nullptr, Message.Category.c_str());
        qt_message_output(Message.Type, Context, Message.Text);
    }
    delete Ended;
}

}  // namespace Shell
