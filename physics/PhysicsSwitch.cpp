/*
 * Makes the Physics window at the first F3, with the undo keys installed in it, and then shows or
 * closes that same window at each further press, filling in the engine's current values before it
 * is shown.
 */
#include "PhysicsSwitch.h"

#include <QShortcut>

#include "PhysicsWindow.h"
#include "Shell.h"
#include "WorldUndo.h"

namespace Physics {

TPhysicsSwitch::TPhysicsSwitch(QWidget* Owner) {
    auto* Shortcut = new QShortcut(QKeySequence(Qt::Key_F3), Owner);
    Shortcut->setContext(Qt::ApplicationShortcut);
    connect(Shortcut, &QShortcut::activated, this,
            [this] { Shell::Guarded([this] { Toggle(); }); });
}

// Defined here because unique_ptr needs the complete TPhysicsWindow to delete it.
TPhysicsSwitch::~TPhysicsSwitch() = default;

void TPhysicsSwitch::Toggle() {
    if (!PhysicsWindow) {
        PhysicsWindow = std::make_unique<TPhysicsWindow>();
        History::InstallUndoKeys(PhysicsWindow.get());
    }
    if (PhysicsWindow->isVisible()) {
        PhysicsWindow->close();
        return;
    }
    PhysicsWindow->Refresh();
    PhysicsWindow->show();
    PhysicsWindow->raise();
    PhysicsWindow->activateWindow();
}

}  // namespace Physics
