// Program entry: the floating-point environment, the two windows, the event loop.
#include <QApplication>

#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    Form1 = new TForm1();
    Form2 = new TForm2();
    Form1->show();
    const int ExitCode = QApplication::exec();
    delete Form2;
    delete Form1;
    return ExitCode;
}
