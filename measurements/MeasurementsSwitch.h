// F2 opens or closes the Measurements window, in each window it is installed on. The
// window is made at the first F2 and lives until the switch ends.
#pragma once

#include <QObject>

#include <initializer_list>
#include <memory>

class QAction;
class QWidget;
class TForm1;

namespace Measurements {

class TMeasurementsWindow;

class TMeasurementsSwitch : public QObject {
    Q_OBJECT
public:
    // F2 in each of Windows (and in the Measurements window itself) toggles it; the
    // window samples Visualizer's frames.
    TMeasurementsSwitch(TForm1* Visualizer, std::initializer_list<QWidget*> Windows);
    ~TMeasurementsSwitch() override;

    void Toggle();
    // "Measurements" with its key, for a menu; owned by Parent.
    QAction* MenuEntry(QObject* Parent);
    // The window, or null before the first F2.
    TMeasurementsWindow* Window() const { return Measurements.get(); }

private:
    void InstallShortcut(QWidget* On);

    TForm1* Visualizer;
    std::unique_ptr<TMeasurementsWindow> Measurements;
};

}  // namespace Measurements
