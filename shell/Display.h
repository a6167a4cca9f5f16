// Whether the windows have a display to open on, checked before the application object
// exists: without one, Qt would print its own advice and abort.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Shell {

// What the platform choice reads: the environment and the toolkit's own options.
struct TDisplaySettings {
    QString Platform;        // "-platform NAME", else QT_QPA_PLATFORM; empty: Qt's default
    QString Display;         // "-display NAME", else DISPLAY
    QString WaylandDisplay;  // WAYLAND_DISPLAY
};

// The settings of this process for the given arguments (the program first).
TDisplaySettings ReadDisplaySettings(const QStringList& Arguments);

// The problem, in a few words, when the platform the windows would use needs a display
// that the settings do not name; nothing when there is one or the platform needs none
// ("offscreen", "vnc"). Says which variables were looked at.
std::optional<QString> MissingDisplay(const TDisplaySettings& Settings);

// The line printed when the windows cannot open: the program, the problem and the way out.
QString NoDisplayLine(const QString& Program, const QString& Problem);

// Held while the application object is made. A display that is named but cannot be
// reached makes Qt's platform set-up fail with a fatal message: the watch then prints
// NoDisplayLine instead of Qt's text and ends the process with status 1. The toolkit's
// other messages meanwhile are passed on once the object stands.
class TDisplayWatch {
public:
    TDisplayWatch(const QString& Program, const TDisplaySettings& Settings);
    ~TDisplayWatch();
    TDisplayWatch(const TDisplayWatch&) = delete;
    TDisplayWatch& operator=(const TDisplayWatch&) = delete;
};

}  // namespace Shell
