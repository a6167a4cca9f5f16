/*
 * Runs the control window: its buttons, boxes and track bars change the ball engine, the rotation
 * and the frame timer, and its labels show what the engine holds. BindHandlers ties the signals to
 * handlers without arguments, which read the controls themselves and run inside Shell::Guarded.
 * Changes to the balls and to the physics go through History::RecordChange with a title, the
 * action and, in some cases, a refresh; wire mode, rotation and the timer interval are set
 * directly. The window reads Form1 while it is being built, so Form1 has to exist first.
 */
#include "Unit2.h"

#include <QCloseEvent>
#include <QPointer>

#include <cstdint>

#include "BallEngine.h"
#include "BallFileActions.h"
#include "BallFileLoad.h"
#include "ControlFont.h"
#include "ControlWidgets.h"
#include "LongFrame.h"
#include "Random.h"
#include "ScreenFit.h"
#include "Shell.h"
#include "Unit1.h"
#include "WorldUndo.h"

TForm2* Form2 = nullptr;

namespace {

// The window's designed place and client size.
constexpr int DesignedLeft = 434;
constexpr int DesignedTop = 370;
constexpr int DesignedWidth = 617;
constexpr int DesignedHeight = 304;

// The random draws of the creation panel, one per value.
double DrawColor() {
    return Random::RandomBelow(100) / 100.0;
}
double DrawRadius() {
    return Random::RandomBelow(50) / 100.0;
}
double DrawWeight() {
    return Random::RandomBelow(200) / 10.0;
}
double DrawSpeed() {
    return Random::RandomBetween(1, 50) / 100.0;
}
double DrawCoordinate() {
    return Random::RandomBetween(-45, 45) / 10.0;
}

void ShowReal(TLabel* Label, double Value) {
    Label->SetCaption(Shell::RealToText(Value));
}
void ShowInt(TLabel* Label, std::int64_t Value) {
    Label->SetCaption(Shell::IntToText(Value));
}

double RealFrom(const QLineEdit* Edit) {
    return Shell::TextToReal(Edit->text());
}

// Binds a control's signal to a handler that runs guarded.
template <typename Control, typename Signal>
void Bind(Control* Source, Signal Event, TForm2* Form, void (TForm2::*Handler)()) {
    // Form is the context object, so Qt drops the connection when the form is destroyed and the
    // lambda cannot run on a dead one. Handler takes no arguments, and whatever the signal carries
    // is left unread.
    QObject::connect(Source, Event, Form,
                     [Form, Handler] { Shell::Guarded([&] { (Form->*Handler)(); }); });
}

}  // namespace

TForm2::TForm2(QWidget* Parent) : QWidget(Parent, Qt::Tool) {
    // Before the layout is built, so that every control takes this font as it is made.
    setFont(TahomaFont(11));
    setupUi(this);
    ApplyFonts();
    // 0.1 in the user's own notation, so that "Create" works at start under every locale.
    Edit9->setText(Shell::RealToText(0.1));
    FitLabels();
    BindHandlers();
    // The first control of the tab order has the focus when the window becomes active.
    Edit1->setFocus();
    setFixedSize(DesignedWidth, DesignedHeight);
    Shell::PlaceOnScreen(this, QPoint(DesignedLeft, DesignedTop), Shell::TFit::Move);
    Shell::Guarded([this] { FormCreate(); });
    // Balls opened from either window show in the count as the load button's do.
    BallFiles::SetAfterOpen([Window = QPointer<TForm2>(this)] {
        // The callback is stored outside the window and may be called after it is gone; the
        // QPointer is null by then.
        if (Window != nullptr) {
            Window->Label14Click();
        }
    });
    show();
}

void TForm2::ApplyFonts() {
    Button10->setFont(TahomaFontOfCellHeight(10));
    Button11->setFont(TahomaFontOfCellHeight(11));
}

// The labels get their designed captions while setupUi runs, not through SetCaption, so they are
// fitted here in one pass over the whole window.
void TForm2::FitLabels() {
    for (TLabel* Label : findChildren<TLabel*>()) {
        Label->FitToCaption();
    }
}

void TForm2::BindHandlers() {
    History::InstallUndoKeys(this);
    Bind(Label14, &TLabel::Click, this, &TForm2::Label14Click);
    Bind(Button12, &QPushButton::clicked, this, &TForm2::Button12Click);
    Bind(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    Bind(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    Bind(TrackBar1, &QSlider::valueChanged, this, &TForm2::TrackBar1Change);
    Bind(TrackBar2, &QSlider::valueChanged, this, &TForm2::TrackBar2Change);
    Bind(TrackBar3, &QSlider::valueChanged, this, &TForm2::TrackBar3Change);
    Bind(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    Bind(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    Bind(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
    Bind(Button7, &QPushButton::clicked, this, &TForm2::Button7Click);
    Bind(Button8, &QPushButton::clicked, this, &TForm2::Button8Click);
    Bind(Button9, &QPushButton::clicked, this, &TForm2::Button9Click);
    Bind(CheckBox1, &QCheckBox::clicked, this, &TForm2::CheckBox1Click);
    // clicked fires for the user's click but not for setChecked, so the refresh in CheckBox2Click
    // can set the box without recording another change.
    Bind(CheckBox2, &QCheckBox::clicked, this, &TForm2::CheckBox2Click);
    Bind(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    Bind(Button10, &QPushButton::clicked, this, &TForm2::Button10Click);
    Bind(Button11, &QPushButton::clicked, this, &TForm2::Button11Click);
    // The ways out of a frame that takes long: they abandon it and then run.
    LongFrame::AllowDuringLongFrame(Button5);
    LongFrame::AllowDuringLongFrame(Button10);
    LongFrame::AllowDuringLongFrame(Button9);
}

void TForm2::closeEvent(QCloseEvent* Event) {
    Shell::Guarded([this] { FormClose(); });
    QWidget::closeEvent(Event);
}

void TForm2::FormCreate() {
    Button12Click();
}

void TForm2::FormClose() {
    Shell::TerminateRequest();
}

// Besides answering a click on the label, this is the refresh that the handlers call when the
// number of balls may have changed.
void TForm2::Label14Click() {
    ShowInt(Label14, BallEngine::BallCount());
}

void TForm2::Button12Click() {
    ShowReal(Label41, BallEngine::Gravity);
    ShowReal(Label42, BallEngine::Losses);
    ShowReal(Label43, BallEngine::OffsetX);
    ShowReal(Label44, BallEngine::OffsetY);
    ShowReal(Label45, BallEngine::Offset);
    ShowInt(Label46, Form1->Timer1->Interval());
}

// Uses one source only: with the box ticked the text is not parsed, so it may be anything, and
// with the box clear no random number is drawn and the sequence stays where it was.
double TForm2::ReadOrDraw(QCheckBox* RandomBox, QLineEdit* Edit, double (*Draw)()) const {
    return RandomBox->isChecked() ? Draw() : RealFrom(Edit);
}

void TForm2::Button2Click() {
    // The order of the reads fixes which value takes which draw of the random sequence.
    const double ColorR = ReadOrDraw(CheckBox7, Edit1, DrawColor);
    const double ColorG = ReadOrDraw(CheckBox8, Edit2, DrawColor);
    const double ColorB = ReadOrDraw(CheckBox9, Edit3, DrawColor);
    const double Radius = ReadOrDraw(CheckBox11, Edit9, DrawRadius);
    const double Weight = ReadOrDraw(CheckBox12, Edit10, DrawWeight);
    const double SpeedX = ReadOrDraw(CheckBox3, Edit4, DrawSpeed);
    const double SpeedY = ReadOrDraw(CheckBox4, Edit5, DrawSpeed);
    const double X = ReadOrDraw(CheckBox5, Edit7, DrawCoordinate);
    const double Y = ReadOrDraw(CheckBox6, Edit6, DrawCoordinate);
    const std::int32_t Polygons = Shell::TextToInt(Edit8->text());

    // "Info last Bol" shows the new ball; an undo shows again what it showed before.
    const TLastBallTexts Earlier = LastBallTexts();
    const TLastBallTexts Created = {Shell::RealToText(ColorR), Shell::RealToText(ColorG),
                                    Shell::RealToText(ColorB), Shell::IntToText(Polygons),
                                    Shell::RealToText(Radius), Shell::RealToText(Weight),
                                    Shell::RealToText(SpeedX), Shell::RealToText(SpeedY),
                                    Shell::RealToText(X),      Shell::RealToText(Y)};
    // Returns a refresh that holds its own copy of the texts, since an undo may run it long after
    // Earlier and Created have gone out of scope.
    const auto Showing = [this](const TLastBallTexts& Texts) {
        return [this, Texts] {
            ShowLastBall(Texts);
            Label14Click();
        };
    };
    History::RecordChange([] { return QStringLiteral("Create ball"); },
                          [&] {
                              // The order here differs from the order of reading: the colours
                              // follow the weight, and the position precedes the speed. The values
                              // other than Polygons are all doubles, so a swap would compile
                              // unnoticed.
                              BallEngine::AddBall(Polygons, Radius, Weight, ColorR, ColorG, ColorB,
                                                  X, Y, SpeedX, SpeedY);
                          },
                          History::TRefresh{Showing(Earlier), Showing(Created)});
    ShowLastBall(Created);
    Label14Click();
}

// The value labels of "Info last Bol", top to bottom.
std::array<TLabel*, 10> TForm2::LastBallLabels() const {
    // The order has to match the texts built in Button2Click: colours, polygons, radius, weight,
    // speeds, coordinates. Label28, the fourth, shows the polygons.
    return {Label25, Label26, Label27, Label28, Label29,
            Label30, Label31, Label32, Label33, Label34};
}

TForm2::TLastBallTexts TForm2::LastBallTexts() const {
    TLastBallTexts Texts;
    const auto Labels = LastBallLabels();
    for (std::size_t Row = 0; Row < Labels.size(); ++Row) {
        Texts[Row] = Labels[Row]->text();
    }
    return Texts;
}

void TForm2::ShowLastBall(const TLastBallTexts& Texts) {
    const auto Labels = LastBallLabels();
    for (std::size_t Row = 0; Row < Labels.size(); ++Row) {
        Labels[Row]->SetCaption(Texts[Row]);
    }
}

// Moves the thumbs only; each TrackBar handler then resets its Rot value and label through
// valueChanged. A thumb already at 0 fires nothing, which leaves both as they are.
void TForm2::Button1Click() {
    TrackBar1->setValue(0);
    TrackBar2->setValue(0);
    TrackBar3->setValue(0);
}

void TForm2::TrackBar1Change() {
    RotX = TrackBar1->value();
    ShowInt(Label1, TrackBar1->value());
}

void TForm2::TrackBar2Change() {
    RotY = TrackBar2->value();
    ShowInt(Label2, TrackBar2->value());
}

void TForm2::TrackBar3Change() {
    RotZ = TrackBar3->value();
    ShowInt(Label3, TrackBar3->value());
}

// Shared by the five parameter buttons, all of which take their number from Edit11. Parameter
// refers to the engine's live variable, so Old is copied before Set runs; read afterwards, it
// would give the new value on both sides of the arrow. Changing 9.81 to 2.5 yields a title of the
// form "Gravity 9.81 → 2.5".
void TForm2::ChangeParameter(const QString& Name, const double& Parameter, void (*Set)(double)) {
    const double Value = RealFrom(Edit11);
    const double Old = Parameter;
    // These lambdas hold the locals by reference and are valid only until this method returns, so
    // a refresh that is kept for later must not be written this way.
    History::RecordChange(
        [&] {
            return QStringLiteral("%1 %2 \u2192 %3")
                .arg(Name, Shell::RealToText(Old), Shell::RealToText(Value));
        },
        [&] { Set(Value); });
}

void TForm2::Button3Click() {
    ChangeParameter(QStringLiteral("Gravity"), BallEngine::Gravity, &BallEngine::SetGravity);
}
void TForm2::Button4Click() {
    ChangeParameter(QStringLiteral("Losses"), BallEngine::Losses, &BallEngine::SetLosses);
}
void TForm2::Button6Click() {
    ChangeParameter(QStringLiteral("Offset X"), BallEngine::OffsetX, &BallEngine::SetOffsetX);
}
void TForm2::Button7Click() {
    ChangeParameter(QStringLiteral("Offset Y"), BallEngine::OffsetY, &BallEngine::SetOffsetY);
}
void TForm2::Button8Click() {
    ChangeParameter(QStringLiteral("Offset"), BallEngine::Offset, &BallEngine::SetOffset);
}

void TForm2::Button9Click() {
    // The interval is unsigned: a negative entry keeps its bit pattern (-1 is 2^32 - 1).
    const std::int32_t Entered = Shell::TextToInt(Edit11->text());
    Form1->Timer1->SetInterval(static_cast<std::uint32_t>(Entered));
}

void TForm2::CheckBox1Click() {
    BallEngine::WireMode = CheckBox1->isChecked();
}
void TForm2::CheckBox2Click() {
    const bool Checked = CheckBox2->isChecked();
    // The refresh reads ExtendedPhysics anew rather than using Checked, because after an undo the
    // engine holds the earlier state.
    History::RecordChange(
        [&] {
            return CheckBox2->text() + (Checked ? QStringLiteral(" on") : QStringLiteral(" off"));
        },
        [&] { BallEngine::ExtendedPhysics = Checked; },
        [this] { CheckBox2->setChecked(BallEngine::ExtendedPhysics); });
}

void TForm2::Button5Click() {
    // Counted before the change, for the title tells how many balls were cleared and none are left
    // to count afterwards.
    const std::int32_t Balls = BallEngine::BallCount();
    History::RecordChange(
        [&] { return QStringLiteral("Clear (%1 balls)").arg(Shell::IntToText(Balls)); },
        [] { BallEngine::ClearBalls(); }, [this] { Label14Click(); });
    Label14Click();
}

void TForm2::Button10Click() {
    // The count is refreshed in two places: the lambda handed to History serves a later undo, the
    // direct call below serves this click.
    History::RecordChange([] { return QStringLiteral("Remove newest ball"); },
                          [] { BallEngine::RemoveLastBall(); }, [this] { Label14Click(); });
    Label14Click();
}

void TForm2::Button11Click() {
    BallFiles::LoadBallFile(QStringLiteral("Data.txt"), [this] { Label14Click(); });
    Label14Click();
}
