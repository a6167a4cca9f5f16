// The Physics window: the choice of the collision model, the realistic model's
// restitutions (of ball contacts and of each wall), and which values the model in use
// reads. It writes the engine's parameters; every change takes effect at the next frame
// and is one undoable change.
#pragma once

#include <QWidget>

#include <functional>

namespace Ui {
class TPhysicsWindow;
}

namespace Physics {

class TPhysicsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TPhysicsWindow(QWidget* Parent = nullptr);
    ~TPhysicsWindow() override;

    // Shows the engine's model and restitutions as they are now.
    void Refresh();

    // Reads the five restitutions; a text that is not a number fails with the error box's
    // message and changes nothing.
    void ApplyRestitutions();

private:
    void ChooseModel();
    std::function<void()> Shows();
    void ShowWhatTheModelReads();

    Ui::TPhysicsWindow* Layout;
};

// What the model in use reads, as the window says it.
QString ReadsText(bool Realistic);

}  // namespace Physics
