#include "Unit2.h"

#include <QCloseEvent>

#include "Shell.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* Parent) : QWidget(Parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Управляющее окно"));
    show();
}

void TForm2::FormClose() {
    Shell::TerminateRequest();
    hide();
}

void TForm2::closeEvent(QCloseEvent* Event) {
    Shell::Guarded([this] { FormClose(); });
    Event->accept();
}
