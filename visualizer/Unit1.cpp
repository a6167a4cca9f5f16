#include "Unit1.h"

#include <QCloseEvent>

#include "Shell.h"

double RotX = 0;
double RotY = 0;
double RotZ = 0;
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* Parent)
    : QOpenGLWidget(Parent), Timer1(new TTimer(25, true, this)), Timer2(new TTimer(60000, false, this)) {
    setWindowTitle(QStringLiteral("Визуализатор"));
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* Event) {
    Shell::TerminateRequest();
    Event->accept();
}
