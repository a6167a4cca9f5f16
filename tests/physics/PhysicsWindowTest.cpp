// The Physics window beside the two windows of the program: F3 in any window opens and
// closes it, its buttons choose the model, its edits set the restitutions in the user's
// number format, and the original model's controls keep their values.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>

#include <memory>

#include "BallEngine.h"
#include "ControlWindowFixture.h"
#include "MeasurementsSwitch.h"
#include "MeasurementsWindow.h"
#include "PhysicsSwitch.h"
#include "PhysicsWindow.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldUndo.h"

namespace {

using namespace BallEngine;

// The window's controls, by their names in its layout.
struct TLayout {
    explicit TLayout(QWidget* Window)
        : OriginalButton(Window->findChild<QRadioButton*>("OriginalButton")),
          RealisticButton(Window->findChild<QRadioButton*>("RealisticButton")),
          RestitutionEdit(Window->findChild<QLineEdit*>("RestitutionEdit")),
          TopWallEdit(Window->findChild<QLineEdit*>("TopWallEdit")),
          BottomWallEdit(Window->findChild<QLineEdit*>("BottomWallEdit")),
          LeftWallEdit(Window->findChild<QLineEdit*>("LeftWallEdit")),
          RightWallEdit(Window->findChild<QLineEdit*>("RightWallEdit")),
          ApplyButton(Window->findChild<QPushButton*>("ApplyButton")),
          ReadsLabel(Window->findChild<QLabel*>("ReadsLabel")) {}
    QRadioButton* OriginalButton;
    QRadioButton* RealisticButton;
    QLineEdit* RestitutionEdit;
    QLineEdit* TopWallEdit;
    QLineEdit* BottomWallEdit;
    QLineEdit* LeftWallEdit;
    QLineEdit* RightWallEdit;
    QPushButton* ApplyButton;
    QLabel* ReadsLabel;
};

// A click on a radio button's indicator: the button takes clicks on its indicator and
// its text only.
void ClickRadio(QRadioButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
}

class PhysicsWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        Key = std::make_unique<Physics::TPhysicsSwitch>(Form1);
    }
    void TearDown() override {
        Key.reset();
        ControlWindowTest::TearDown();
    }

    // F3 as the window system delivers it to the active window.
    static void PressF3In(QWidget* Window) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window->windowHandle(), Qt::Key_F3);
    }
    bool Shown() const { return Key->Window() != nullptr && Key->Window()->isVisible(); }

    Physics::TPhysicsWindow* OpenWindow() {
        PressF3In(Form2);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Shown(); }));
        return Key->Window();
    }

    std::unique_ptr<Physics::TPhysicsSwitch> Key;
};

TEST_F(PhysicsWindowTest, F3InAnyWindowOpensAndClosesIt) {
    PressF3In(Form2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Shown(); })) << "F3 in the control window";
    PressF3In(Key->Window());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown(); })) << "F3 in the Physics window";
    PressF3In(Form1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Shown(); })) << "F3 in the visualizer";
    PressF3In(Form1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Shown(); }));

    Measurements::TMeasurementsSwitch Measurements(Form1, {Form1, Form2});
    Measurements.Toggle();
    PressF3In(Measurements.Window());
    EXPECT_TRUE(QTest::qWaitFor([this] { return Shown(); })) << "F3 in Measurements";
}

// The buttons choose the model at once; the text says which values it reads; the
// Measurements window names it.
TEST_F(PhysicsWindowTest, TheButtonsChooseTheModelAndTheWindowsSayWhichIsInUse) {
    Physics::TPhysicsWindow* Window = OpenWindow();
    ASSERT_NE(Window, nullptr);
    Measurements::TMeasurementsWindow Measurements(Form1);
    Measurements.Refresh();
    EXPECT_EQ(Measurements.findChild<QLabel*>("ModelLabel")->text(), "Collisions: original");
    EXPECT_TRUE(TLayout(Window).OriginalButton->isChecked());
    EXPECT_EQ(TLayout(Window).ReadsLabel->text(), Physics::ReadsText(false));

    ClickRadio(TLayout(Window).RealisticButton);
    EXPECT_EQ(CollisionModel, TCollisionModel::Realistic);
    EXPECT_EQ(TLayout(Window).ReadsLabel->text(), Physics::ReadsText(true));
    EXPECT_TRUE(TLayout(Window).ReadsLabel->text().contains("realistic model"));
    Measurements.Refresh();
    EXPECT_EQ(Measurements.findChild<QLabel*>("ModelLabel")->text(), "Collisions: realistic");

    ClickRadio(TLayout(Window).OriginalButton);
    EXPECT_EQ(CollisionModel, TCollisionModel::Original);
    EXPECT_EQ(TLayout(Window).ReadsLabel->text(), Physics::ReadsText(false));
}

// Typed in the locale's format; Apply or Return stores all five; a bad one is named in
// the error box and stores none.
TEST_F(PhysicsWindowTest, TheRestitutionsAreTypedAndAppliedTogether) {
    Physics::TPhysicsWindow* Window = OpenWindow();
    ASSERT_NE(Window, nullptr);
    const TLayout Layout(Window);
    EXPECT_EQ(Layout.RestitutionEdit->text(), "1");
    Type(Layout.RestitutionEdit, Local("0,75"));
    Type(Layout.TopWallEdit, Local("0,5"));
    Type(Layout.BottomWallEdit, Local("1,25"));
    Type(Layout.LeftWallEdit, "0");
    Type(Layout.RightWallEdit, Local("1,5"));
    Click(Layout.ApplyButton);
    EXPECT_EQ(Restitution, 0.75);
    EXPECT_EQ(WallRestitution[TopWall], 0.5);
    EXPECT_EQ(WallRestitution[BottomWall], 1.25);
    EXPECT_EQ(WallRestitution[LeftWall], 0);
    EXPECT_EQ(WallRestitution[RightWall], 1.5);

    Type(Layout.RestitutionEdit, Local("0,25"));
    Type(Layout.LeftWallEdit, Foreign("0,9"));
    EXPECT_EQ(ErrorBoxAfter([&] { Click(Layout.ApplyButton); }),
              "'" + Foreign("0,9") + "' is not a valid floating point value.");
    EXPECT_EQ(Restitution, 0.75);

    Type(Layout.LeftWallEdit, Local("0,9"));
    QTest::keyClick(Layout.LeftWallEdit, Qt::Key_Return);
    EXPECT_EQ(Restitution, 0.25);
    EXPECT_EQ(WallRestitution[LeftWall], 0.9);
}

// What the command line set shows when the window opens; the original model's controls
// keep working and keep their values whichever model is in use.
TEST_F(PhysicsWindowTest, ItShowsTheEngineAndLeavesTheOriginalControlsAlone) {
    CollisionModel = TCollisionModel::Realistic;
    WallRestitution[BottomWall] = 1.125;
    Physics::TPhysicsWindow* Window = OpenWindow();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(TLayout(Window).RealisticButton->isChecked());
    EXPECT_EQ(TLayout(Window).BottomWallEdit->text(), Local("1,125"));

    Click(Form2->CheckBox2);
    EXPECT_FALSE(ExtendedPhysics);
    ClickRadio(TLayout(Window).OriginalButton);
    ClickRadio(TLayout(Window).RealisticButton);
    EXPECT_FALSE(ExtendedPhysics);
    EXPECT_EQ(Losses, 1.0);
    EXPECT_EQ(OffsetX, 0.05);
}

// Every change of the window is one undoable change named by what it changed; an undo
// puts the engine's values back and the window shows them, whichever window the keys
// are pressed in. Apply with nothing changed is no change.
TEST_F(PhysicsWindowTest, EachChangeIsOneUndoableChangeTheWindowFollows) {
    History::UndoStack().clear();
    History::ProgramHistory().SetBudget(0);
    History::ProgramHistory().SetBudget(History::DefaultBudget);
    // A frame after an undo would drop the redo list.
    Form1->SetPaused(true);
    Physics::TPhysicsWindow* Window = OpenWindow();
    ASSERT_NE(Window, nullptr);
    const TLayout Layout(Window);
    const auto Names = [] {
        QStringList Texts;
        for (int Index = 0; Index < History::UndoStack().count(); ++Index) {
            Texts.append(History::UndoStack().text(Index));
        }
        return Texts;
    };
    const auto CtrlZIn = [](QWidget* Keys, Qt::KeyboardModifiers Modifiers, Qt::Key Key) {
        Keys->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Keys));
        QTest::keyClick(Keys, Key, Modifiers);
    };

    ClickRadio(Layout.RealisticButton);
    Type(Layout.RestitutionEdit, Local("0,9"));
    Click(Layout.ApplyButton);
    Type(Layout.TopWallEdit, Local("0,5"));
    Type(Layout.RightWallEdit, "0");
    Click(Layout.ApplyButton);
    Click(Layout.ApplyButton);
    EXPECT_EQ(Names(), (QStringList{
                           "Collision model original \u2192 realistic",
                           "Restitution 1 \u2192 " + Local("0,9"),
                           "Top wall restitution 1 \u2192 " + Local("0,5") +
                               ", Right wall restitution 1 \u2192 0",
                       }));

    CtrlZIn(Form2, Qt::ControlModifier, Qt::Key_Z);
    EXPECT_EQ(WallRestitution[TopWall], 1);
    EXPECT_EQ(WallRestitution[RightWall], 1);
    EXPECT_EQ(Restitution, 0.9);
    EXPECT_EQ(Layout.TopWallEdit->text(), "1");
    EXPECT_EQ(Layout.RightWallEdit->text(), "1");
    CtrlZIn(Form1, Qt::ControlModifier, Qt::Key_Z);
    EXPECT_EQ(Restitution, 1);
    EXPECT_EQ(Layout.RestitutionEdit->text(), "1");
    CtrlZIn(Form2, Qt::ControlModifier, Qt::Key_Z);
    EXPECT_EQ(CollisionModel, TCollisionModel::Original);
    EXPECT_TRUE(Layout.OriginalButton->isChecked());
    EXPECT_FALSE(Layout.RealisticButton->isChecked());
    EXPECT_EQ(Layout.ReadsLabel->text(), Physics::ReadsText(false));

    CtrlZIn(Form2, Qt::ControlModifier, Qt::Key_Y);
    EXPECT_EQ(CollisionModel, TCollisionModel::Realistic);
    EXPECT_TRUE(Layout.RealisticButton->isChecked());
    EXPECT_EQ(Layout.ReadsLabel->text(), Physics::ReadsText(true));
    CtrlZIn(Form2, Qt::ControlModifier, Qt::Key_Y);
    EXPECT_EQ(Restitution, 0.9);
    EXPECT_EQ(Layout.RestitutionEdit->text(), Local("0,9"));
    History::UndoStack().clear();
}

}  // namespace
