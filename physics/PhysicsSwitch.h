// F3 opens or closes the Physics window, in any window of the program. The window is made
// at the first F3 and lives until the switch ends.
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace Physics {

class TPhysicsWindow;

class TPhysicsSwitch : public QObject {
    Q_OBJECT
public:
    // The key belongs to Owner, and works while any window of the program is active.
    explicit TPhysicsSwitch(QWidget* Owner);
    ~TPhysicsSwitch() override;

    void Toggle();
    // Shows the engine's values again in the window, if it has been made.
    void Refresh();
    // The window, or null before the first F3.
    TPhysicsWindow* Window() const { return PhysicsWindow.get(); }

private:
    std::unique_ptr<TPhysicsWindow> PhysicsWindow;
};

}  // namespace Physics
