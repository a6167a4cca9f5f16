/*
 * Shows and hides one Measurements window from F2 or a menu entry. The first toggle makes the
 * window and later ones reuse it, so its samples survive being closed.
 */
#include "MeasurementsSwitch.h"

#include <QAction>
#include <QShortcut>

#include "MeasurementsWindow.h"
#include "Shell.h"

namespace Measurements {

TMeasurementsSwitch::TMeasurementsSwitch(TForm1* Visualizer,
                                         std::initializer_list<QWidget*> Windows)
    : Visualizer(Visualizer) {
    for (QWidget* Window : Windows) {
        InstallShortcut(Window);
    }
}

// Defined here because deleting the window through the unique_ptr needs its complete type.
TMeasurementsSwitch::~TMeasurementsSwitch() = default;

void TMeasurementsSwitch::InstallShortcut(QWidget* On) {
    auto* Shortcut = new QShortcut(QKeySequence(Qt::Key_F2), On);
    // The key works only while its own window is active, so the Measurements window needs a
    // shortcut too.
    Shortcut->setContext(Qt::WindowShortcut);
    connect(Shortcut, &QShortcut::activated, this,
            [this] { Shell::Guarded([this] { Toggle(); }); });
}

QAction* TMeasurementsSwitch::MenuEntry(QObject* Parent) {
    // The text after the tab only displays the key; the QShortcut objects handle it.
    auto* Entry = new QAction(QStringLiteral("Measurements\tF2"), Parent);
    connect(Entry, &QAction::triggered, this, [this] { Shell::Guarded([this] { Toggle(); }); });
    return Entry;
}

void TMeasurementsSwitch::Toggle() {
    if (!Measurements) {
        Measurements = std::make_unique<TMeasurementsWindow>(Visualizer);
        InstallShortcut(Measurements.get());
    }
    if (Measurements->isVisible()) {
        Measurements->close();
        return;
    }
    // The refresh timer skips a hidden window, so its contents are renewed before it appears.
    Measurements->Refresh();
    Measurements->show();
    Measurements->raise();
    Measurements->activateWindow();
}

}  // namespace Measurements
