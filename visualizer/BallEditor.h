// Changing the ten values of one ball: the dialog that shows them all, and the reading
// and applying that the dialog and the Measurements table share. Numbers are read as the
// control window reads them (the user's decimal separator); a text that is not a number
// shows the same error box and changes nothing. A change applies between two frames, as
// one undoable change "Edit ball N".
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

#include "BallEngine.h"

class QLineEdit;

namespace Ui {
class TBallEditor;
}

// The values a user edits, in the dialog's order.
enum class TBallField { Red, Green, Blue, Polygons, Radius, Weight, X, Y, SpeedX, SpeedY };
constexpr std::size_t BallFieldCount = 10;

struct TBallValues {
    double ColorR, ColorG, ColorB;
    std::int32_t Polygons;
    double Radius, Weight, X, Y, SpeedX, SpeedY;

    static TBallValues Of(const BallEngine::TBall& Ball);
    void WriteTo(BallEngine::TBall& Ball) const;
    // Takes Text as Field's new value: the polygon count as an integer, the others as
    // reals. A text that is not one throws the control window's error, Field unchanged.
    void Read(TBallField Field, const QString& Text);
    // Field's value as text, in full.
    QString Text(TBallField Field) const;
};

// The ball's place in the list, 1 for the newest; 0 when it is not in the list.
std::int32_t PlaceOf(const BallEngine::TBall* Ball);

// Gives Ball the values as one undoable change; nothing when it has left the list.
void EditBall(BallEngine::TBall* Ball, const TBallValues& Values);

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
    std::array<QLineEdit*, BallFieldCount> Edits() const;

    Ui::TBallEditor* Layout;
    TBallValues Read;
};
