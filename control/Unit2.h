// The control window. (Placeholder until the control window lands.)
#pragma once

#include <QWidget>

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* Parent = nullptr);
};

extern TForm2* Form2;
