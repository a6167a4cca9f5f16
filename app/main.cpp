// Program entry: the floating-point environment, the two windows, the event loop.
#include <QApplication>

#include "Application.h"
#include "MeasurementsSwitch.h"
#include "Shell.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

// The event loop's first task: the main window comes up in front and active.
void ShowMainWindow() {
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
}

int RunWindows() {
    Shell::Initialize();
    Form1 = new TForm1();  // its creation handler runs inside
    Form2 = new TForm2();  // shows itself
    Measurements::TMeasurementsSwitch MeasurementsKey(Form1, {Form1, Form2});  // F2
    QMetaObject::invokeMethod(qApp, &ShowMainWindow, Qt::QueuedConnection);
    QApplication::exec();
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Shell::FixFloatingPointEnvironment();
    Shell::TApplication Application(argc, argv);
    return Shell::RunProgram(&RunWindows);
}
