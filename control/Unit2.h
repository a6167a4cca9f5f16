// The control window. (Placeholder until the control window lands.)
#pragma once

#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* Parent = nullptr);

    // Closing the control window ends the program.
    void FormClose();

protected:
    void closeEvent(QCloseEvent* Event) override;
};

extern TForm2* Form2;
