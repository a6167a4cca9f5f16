// The dialog that changes the ten values of one ball. Its numbers are read as the control
// window reads them (the user's decimal separator); a text that is not a number shows the
// same error box and keeps the dialog open, with nothing changed.
#pragma once

#include <QDialog>

#include <cstdint>

#include "BallEngine.h"

namespace Ui {
class TBallEditor;
}

struct TBallValues {
    double ColorR, ColorG, ColorB;
    std::int32_t Polygons;
    double Radius, Weight, X, Y, SpeedX, SpeedY;

    static TBallValues Of(const BallEngine::TBall& Ball);
    void WriteTo(BallEngine::TBall& Ball) const;
};

class TBallEditor : public QDialog {
    Q_OBJECT
public:
    // Place is the ball's place in the list, 1 for the newest, named in the caption.
    TBallEditor(QWidget* Parent, std::int32_t Place, const TBallValues& Values);
    ~TBallEditor() override;

    // The values read when OK was taken.
    const TBallValues& Values() const { return Read; }

    void accept() override;

private:
    Ui::TBallEditor* Layout;
    TBallValues Read;
};
