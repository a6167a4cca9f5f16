#include "BallEditor.h"

#include "Shell.h"
#include "ui_BallEditor.h"

TBallValues TBallValues::Of(const BallEngine::TBall& Ball) {
    return {Ball.ColorR, Ball.ColorG, Ball.ColorB, Ball.Polygons, Ball.Radius,
            Ball.Weight, Ball.X,      Ball.Y,      Ball.SpeedX,   Ball.SpeedY};
}

void TBallValues::WriteTo(BallEngine::TBall& Ball) const {
    Ball.ColorR = ColorR;
    Ball.ColorG = ColorG;
    Ball.ColorB = ColorB;
    Ball.Polygons = Polygons;
    Ball.Radius = Radius;
    Ball.Weight = Weight;
    Ball.X = X;
    Ball.Y = Y;
    Ball.SpeedX = SpeedX;
    Ball.SpeedY = SpeedY;
}

TBallEditor::TBallEditor(QWidget* Parent, std::int32_t Place, const TBallValues& Values)
    : QDialog(Parent), Layout(new Ui::TBallEditor), Read(Values) {
    Layout->setupUi(this);
    setWindowTitle(QStringLiteral("Edit ball %1").arg(Shell::IntToText(Place)));
    Layout->EditRed->setText(Shell::RealToText(Values.ColorR));
    Layout->EditGreen->setText(Shell::RealToText(Values.ColorG));
    Layout->EditBlue->setText(Shell::RealToText(Values.ColorB));
    Layout->EditPolygons->setText(Shell::IntToText(Values.Polygons));
    Layout->EditRadius->setText(Shell::RealToText(Values.Radius));
    Layout->EditWeight->setText(Shell::RealToText(Values.Weight));
    Layout->EditX->setText(Shell::RealToText(Values.X));
    Layout->EditY->setText(Shell::RealToText(Values.Y));
    Layout->EditSpeedX->setText(Shell::RealToText(Values.SpeedX));
    Layout->EditSpeedY->setText(Shell::RealToText(Values.SpeedY));
    connect(Layout->Buttons, &QDialogButtonBox::accepted, this, &TBallEditor::accept);
    connect(Layout->Buttons, &QDialogButtonBox::rejected, this, &TBallEditor::reject);
}

TBallEditor::~TBallEditor() {
    delete Layout;
}

// Every value is read before any is kept: a bad one leaves them all as they were.
void TBallEditor::accept() {
    bool Done = false;
    Shell::Guarded([&] {
        const TBallValues Values{Shell::TextToReal(Layout->EditRed->text()),
                                 Shell::TextToReal(Layout->EditGreen->text()),
                                 Shell::TextToReal(Layout->EditBlue->text()),
                                 Shell::TextToInt(Layout->EditPolygons->text()),
                                 Shell::TextToReal(Layout->EditRadius->text()),
                                 Shell::TextToReal(Layout->EditWeight->text()),
                                 Shell::TextToReal(Layout->EditX->text()),
                                 Shell::TextToReal(Layout->EditY->text()),
                                 Shell::TextToReal(Layout->EditSpeedX->text()),
                                 Shell::TextToReal(Layout->EditSpeedY->text())};
        Read = Values;
        Done = true;
    });
    if (Done) {
        QDialog::accept();
    }
}
