#include "PhysicsWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

#include "BallEngine.h"
#include "Shell.h"
#include "ui_PhysicsWindow.h"

namespace Physics {

namespace {

// The edits in the order of the values they hold: the contacts, then the walls.
std::array<QLineEdit*, 5> Edits(const Ui::TPhysicsWindow& Layout) {
    return {Layout.RestitutionEdit, Layout.TopWallEdit, Layout.BottomWallEdit, Layout.LeftWallEdit,
            Layout.RightWallEdit};
}

std::array<double*, 5> Values() {
    using namespace BallEngine;
    return {&Restitution, &WallRestitution[TopWall], &WallRestitution[BottomWall],
            &WallRestitution[LeftWall], &WallRestitution[RightWall]};
}

}  // namespace

QString ReadsText(bool Realistic) {
    if (Realistic) {
        return QStringLiteral(
            "In use: the realistic model. It reads gravity and the restitutions above. "
            "Losses, the offsets and \"Расширенный Render Физики\" keep their values for the "
            "original rules.");
    }
    return QStringLiteral(
        "In use: the original rules. They read gravity, losses, offset X, offset Y and "
        "\"Расширенный Render Физики\". The restitutions above keep their values for the "
        "realistic model.");
}

TPhysicsWindow::TPhysicsWindow(QWidget* Parent)
    : QWidget(Parent, Qt::Window), Layout(new Ui::TPhysicsWindow) {
    Layout->setupUi(this);
    const auto Guarded = [](auto Handler) { return [Handler] { Shell::Guarded(Handler); }; };
    connect(Layout->OriginalButton, &QRadioButton::clicked, this,
            Guarded([this] { ChooseModel(); }));
    connect(Layout->RealisticButton, &QRadioButton::clicked, this,
            Guarded([this] { ChooseModel(); }));
    connect(Layout->ApplyButton, &QPushButton::clicked, this,
            Guarded([this] { ApplyRestitutions(); }));
    for (QLineEdit* Edit : Edits(*Layout)) {
        connect(Edit, &QLineEdit::returnPressed, this, Guarded([this] { ApplyRestitutions(); }));
    }
    Refresh();
}

TPhysicsWindow::~TPhysicsWindow() {
    delete Layout;
}

void TPhysicsWindow::Refresh() {
    const bool Realistic = BallEngine::CollisionModel == BallEngine::TCollisionModel::Realistic;
    Layout->RealisticButton->setChecked(Realistic);
    Layout->OriginalButton->setChecked(!Realistic);
    const auto Shown = Edits(*Layout);
    const auto Held = Values();
    for (std::size_t Index = 0; Index < Shown.size(); ++Index) {
        Shown[Index]->setText(Shell::RealToText(*Held[Index]));
    }
    ShowWhatTheModelReads();
}

void TPhysicsWindow::ChooseModel() {
    BallEngine::CollisionModel = Layout->RealisticButton->isChecked()
                                     ? BallEngine::TCollisionModel::Realistic
                                     : BallEngine::TCollisionModel::Original;
    ShowWhatTheModelReads();
}

void TPhysicsWindow::ApplyRestitutions() {
    // All five are read before any is stored, so that a bad one changes nothing.
    const auto Shown = Edits(*Layout);
    std::array<double, 5> Read{};
    for (std::size_t Index = 0; Index < Shown.size(); ++Index) {
        Read[Index] = Shell::TextToReal(Shown[Index]->text());
    }
    const auto Held = Values();
    for (std::size_t Index = 0; Index < Held.size(); ++Index) {
        *Held[Index] = Read[Index];
    }
}

void TPhysicsWindow::ShowWhatTheModelReads() {
    Layout->ReadsLabel->setText(ReadsText(Layout->RealisticButton->isChecked()));
}

}  // namespace Physics
