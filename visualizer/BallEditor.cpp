/*
 * Carries a ball's ten values between the engine, text and the edit dialog. TBallValues is a
 * detached copy: the dialog fills its edits from one and, on OK, reads them back into another,
 * touching no ball itself. EditBall is the step that writes to the ball, inside a recorded change.
 * The field list ties each edit to its value by position.
 */
#include "BallEditor.h"

#include "Shell.h"
#include "Timeline.h"
#include "WorldUndo.h"
#include "ui_BallEditor.h"

namespace {

// The order must match the one Edits returns, since both are walked with the same index.
constexpr TBallField Fields[BallFieldCount] = {
    TBallField::Red,    TBallField::Green,  TBallField::Blue, TBallField::Polygons,
    TBallField::Radius, TBallField::Weight, TBallField::X,    TBallField::Y,
    TBallField::SpeedX, TBallField::SpeedY};

}  // namespace

TBallValues TBallValues::Of(const BallEngine::TBall& Ball) {
    // The values are matched by position, so this list must follow the order in which the struct
    // declares its members.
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

namespace {
// The real that holds Field; null for the polygon count. Values may be const.
template <typename TValues>
auto RealOf(TValues& Values, TBallField Field) -> decltype(&Values.ColorR) {
    // There is no default case, so a compiler can warn when a new field is left out.
    switch (Field) {
        case TBallField::Red:
            return &Values.ColorR;
        case TBallField::Green:
            return &Values.ColorG;
        case TBallField::Blue:
            return &Values.ColorB;
        case TBallField::Radius:
            return &Values.Radius;
        case TBallField::Weight:
            return &Values.Weight;
        case TBallField::X:
            return &Values.X;
        case TBallField::Y:
            return &Values.Y;
        case TBallField::SpeedX:
            return &Values.SpeedX;
        case TBallField::SpeedY:
            return &Values.SpeedY;
        case TBallField::Polygons:
            break;
    }
    return nullptr;
}
}  // namespace

void TBallValues::Read(TBallField Field, const QString& Text) {
    if (Field == TBallField::Polygons) {
        // The conversion comes before the assignment, so if it throws, the old count stays.
        Polygons = Shell::TextToInt(Text);
        return;
    }
    *RealOf(*this, Field) = Shell::TextToReal(Text);
}

QString TBallValues::Text(TBallField Field) const {
    if (Field == TBallField::Polygons) {
        return Shell::IntToText(Polygons);
    }
    return Shell::RealToText(*RealOf(*this, Field));
}

std::int32_t PlaceOf(const BallEngine::TBall* Ball) {
    std::int32_t Place = 1;
    for (const BallEngine::TBall* Each = BallEngine::BallHead; Each != nullptr;
         Each = Each->Next, ++Place) {
        // Only addresses are compared and Ball is not dereferenced. A null pointer matches no
        // entry and gives 0, as does an empty list.
        if (Each == Ball) {
            return Place;
        }
    }
    return 0;
}

void EditBall(BallEngine::TBall* Ball, const TBallValues& Values) {
    // The place is looked up before anything is written, both to name the change and to make sure
    // that the ball is still in the list.
    const std::int32_t Place = PlaceOf(Ball);
    if (Place == 0) {
        return;
    }
    // The name's lambda holds its own copy of Place. The one that makes the change holds
    // references to this call's parameters, so it relies on running before EditBall returns.
    History::RecordChange(
        [Place] { return QStringLiteral("Edit ball %1").arg(Shell::IntToText(Place)); },
        [&] {
            Values.WriteTo(*Ball);
            // The history is told after the values are in the ball.
            History::ProgramHistory().NoteChange();
        });
}

TBallEditor::TBallEditor(QWidget* Parent, std::int32_t Place, const TBallValues& Values)
    : QDialog(Parent), Layout(new Ui::TBallEditor), Read(Values) {
    Layout->setupUi(this);
    setWindowTitle(QStringLiteral("Edit ball %1").arg(Shell::IntToText(Place)));
    const auto Shown = Edits();
    for (std::size_t Index = 0; Index < BallFieldCount; ++Index) {
        Shown[Index]->setText(Values.Text(Fields[Index]));
    }
    connect(Layout->Buttons, &QDialogButtonBox::accepted, this, &TBallEditor::accept);
    connect(Layout->Buttons, &QDialogButtonBox::rejected, this, &TBallEditor::reject);
}

TBallEditor::~TBallEditor() {
    delete Layout;
}

std::array<QLineEdit*, BallFieldCount> TBallEditor::Edits() const {
    return {Layout->EditRed,    Layout->EditGreen,  Layout->EditBlue, Layout->EditPolygons,
            Layout->EditRadius, Layout->EditWeight, Layout->EditX,    Layout->EditY,
            Layout->EditSpeedX, Layout->EditSpeedY};
}

// Every value is read before any is kept: a bad one leaves them all as they were.
void TBallEditor::accept() {
    // Done becomes true only when all ten texts were read. Otherwise the dialog stays open with
    // the texts as typed, ready to be corrected.
    bool Done = false;
    Shell::Guarded([&] {
        // A bad text in the fifth edit leaves four new values in this copy only, and Read keeps
        // its old ones.
        TBallValues Values = Read;
        const auto Shown = Edits();
        for (std::size_t Index = 0; Index < BallFieldCount; ++Index) {
            Values.Read(Fields[Index], Shown[Index]->text());
        }
        Read = Values;
        Done = true;
    });
    if (Done) {
        QDialog::accept();
    }
}
