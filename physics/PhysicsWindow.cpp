/*
 * Moves the collision model and five restitutions between the engine's global variables and the
 * widgets. Refresh copies from the engine to the widgets; ChooseModel and ApplyRestitutions go the
 * other way, through History::RecordChange, which gets a name, the change itself and a callback
 * that refreshes the window. The edits, the engine's values and their names are three lists
 * matched by index, so they must keep the same order.
 */
#include "PhysicsWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QPointer>
#include <QStringList>

#include <array>
#include <cstring>

#include "BallEngine.h"
#include "PhysicsChoice.h"
#include "Shell.h"
#include "WorldUndo.h"
#include "ui_PhysicsWindow.h"

namespace Physics {

namespace {

// The edits in the order of the values they hold: the contacts, then the walls.
std::array<QLineEdit*, 5> Edits(const Ui::TPhysicsWindow& Layout) {
    return {Layout.RestitutionEdit, Layout.TopWallEdit, Layout.BottomWallEdit, Layout.LeftWallEdit,
            Layout.RightWallEdit};
}

// Pointers into the engine's own variables, not copies: reading through them gives the value of
// this moment, and writing changes the engine.
std::array<double*, 5> Values() {
    using namespace BallEngine;
    return {&Restitution, &WallRestitution[TopWall], &WallRestitution[BottomWall],
            &WallRestitution[LeftWall], &WallRestitution[RightWall]};
}

// The values' names in the History list, in the same order.
const std::array<QString, 5>& ValueNames() {
    static const std::array<QString, 5> Names = {
        QStringLiteral("Restitution"), QStringLiteral("Top wall restitution"),
        QStringLiteral("Bottom wall restitution"), QStringLiteral("Left wall restitution"),
        QStringLiteral("Right wall restitution")};
    return Names;
}

QString Arrow(const QString& From, const QString& To) {
    return QStringLiteral("%1 \u2192 %2").arg(From, To);
}

QString ModelText(BallEngine::TCollisionModel Model) {
    return QString::fromStdString(BallEngine::ModelName(Model));
}

// The values that Read changes, named with their old and new values.
QString RestitutionsChange(const std::array<double, 5>& Read) {
    const auto Held = Values();
    QStringList Changed;
    for (std::size_t Index = 0; Index < Held.size(); ++Index) {
        // Compares the bits, not the numbers: 0 and -0 count as different, and a NaN counts as
        // unchanged against the same NaN, where == would say the opposite in both cases.
        if (std::memcmp(Held[Index], &Read[Index], sizeof(double)) != 0) {
            Changed.append(ValueNames()[Index] + QLatin1Char(' ') +
                           Arrow(Shell::RealToText(*Held[Index]), Shell::RealToText(Read[Index])));
        }
    }
    // Empty when no value differs, for example after Apply with untouched texts that read back
    // exactly.
    return Changed.join(QStringLiteral(", "));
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
    // Wraps a handler so that each slot runs inside Shell::Guarded. The handler is copied into the
    // new lambda, as the connection outlives this constructor.
    const auto Guarded = [](auto Handler) { return [Handler] { Shell::Guarded(Handler); }; };
    connect(Layout->OriginalButton, &QRadioButton::clicked, this,
            Guarded([this] { ChooseModel(); }));
    connect(Layout->RealisticButton, &QRadioButton::clicked, this,
            Guarded([this] { ChooseModel(); }));
    connect(Layout->ApplyButton, &QPushButton::clicked, this,
            Guarded([this] { ApplyRestitutions(); }));
    // Enter in one edit applies all five, just as the button does.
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
    // setChecked does not emit clicked, so showing the model here does not run ChooseModel and
    // records no change.
    Layout->RealisticButton->setChecked(Realistic);
    Layout->OriginalButton->setChecked(!Realistic);
    const auto Shown = Edits(*Layout);
    const auto Held = Values();
    for (std::size_t Index = 0; Index < Shown.size(); ++Index) {
        Shown[Index]->setText(Shell::RealToText(*Held[Index]));
    }
    ShowWhatTheModelReads();
}

// Undoing or redoing a change of this window shows the engine's values again.
std::function<void()> TPhysicsWindow::Shows() {
    // The callback can be called after the window is gone. QPointer turns null when the window is
    // destroyed, and the call then does nothing.
    return [Window = QPointer<TPhysicsWindow>(this)] {
        if (Window != nullptr) {
            Window->Refresh();
        }
    };
}

void TPhysicsWindow::ChooseModel() {
    // Kept before the change, for the name. Both lambdas below hold these locals by reference, so
    // they may run only during the RecordChange call; the callback from Shows holds its own
    // pointer.
    const BallEngine::TCollisionModel Old = BallEngine::CollisionModel;
    const BallEngine::TCollisionModel Chosen = Layout->RealisticButton->isChecked()
                                                   ? BallEngine::TCollisionModel::Realistic
                                                   : BallEngine::TCollisionModel::Original;
    History::RecordChange(
        [&] {
            return QStringLiteral("Collision model ") + Arrow(ModelText(Old), ModelText(Chosen));
        },
        [&] { BallEngine::CollisionModel = Chosen; }, Shows());
    ShowWhatTheModelReads();
}

void TPhysicsWindow::ApplyRestitutions() {
    // All five are read before any is stored, so that a bad one changes nothing.
    const auto Shown = Edits(*Layout);
    // Numbers are collected here first; the engine is written only inside RecordChange below.
    std::array<double, 5> Read{};
    for (std::size_t Index = 0; Index < Shown.size(); ++Index) {
        Read[Index] = Shell::TextToReal(Shown[Index]->text());
    }
    // Made before the change, because it reads the old values from the engine itself. Once they
    // are overwritten, old and new would be the same.
    const QString Name = RestitutionsChange(Read);
    History::RecordChange([&] { return Name; },
                          [&] {
                              const auto Held = Values();
                              for (std::size_t Index = 0; Index < Held.size(); ++Index) {
                                  *Held[Index] = Read[Index];
                              }
                          },
                          Shows());
}

// Goes by the button, not the engine, so the button has to show the model in use before this is
// called, as it does in Refresh and after a click.
void TPhysicsWindow::ShowWhatTheModelReads() {
    Layout->ReadsLabel->setText(ReadsText(Layout->RealisticButton->isChecked()));
}

}  // namespace Physics
