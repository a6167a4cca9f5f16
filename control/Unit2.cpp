#include "Unit2.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* Parent) : QWidget(Parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Управляющее окно"));
    show();
}
