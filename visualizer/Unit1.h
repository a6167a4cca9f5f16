// The visualizer window: its GL context, the frame drawn at every tick, the timers
// and the click zones. (Placeholder until the visualizer lands.)
#pragma once

#include <QOpenGLWidget>

#include "FrameTimer.h"

extern double RotX;
extern double RotY;
extern double RotZ;

class TForm1 : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    TTimer* Timer1;
    TTimer* Timer2;

protected:
    // The main window: closing it ends the program.
    void closeEvent(QCloseEvent* Event) override;
};

extern TForm1* Form1;
