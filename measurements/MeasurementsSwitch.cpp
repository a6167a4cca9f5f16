#include "MeasurementsSwitch.h"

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

TMeasurementsSwitch::~TMeasurementsSwitch() = default;

void TMeasurementsSwitch::InstallShortcut(QWidget* On) {
    auto* Shortcut = new QShortcut(QKeySequence(Qt::Key_F2), On);
    Shortcut->setContext(Qt::WindowShortcut);
    connect(Shortcut, &QShortcut::activated, this,
            [this] { Shell::Guarded([this] { Toggle(); }); });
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
    Measurements->Refresh();
    Measurements->show();
    Measurements->raise();
    Measurements->activateWindow();
}

}  // namespace Measurements
