// Undo and redo as a user meets them: Ctrl+Z and Ctrl+Y in the windows, the names in the
// History list, the world taken back bit for bit, and the redo list dropped by a change
// or by the world going on.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <QUndoView>

#include <vector>

#include "BallEngine.h"
#include "ControlWindowFixture.h"
#include "LongFrame.h"
#include "Shell.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldUndo.h"
#include "Worlds.h"

namespace {

using History::TWorldState;
using History::UndoStack;

class UndoTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        UndoStack().clear();
        History::ProgramHistory().SetBudget(0);
        History::ProgramHistory().SetBudget(History::DefaultBudget);
        Form1->SetPaused(true);
        // These tests are about undo: no frame turns long on a slow machine, where the
        // clicks and keys after it would wait for the event loop.
        LongFrame::Tuning.LongAfter = std::chrono::hours(1);
    }
    void TearDown() override {
        LongFrame::Tuning = LongFrame::TTuning{};
        UndoStack().clear();
        ControlWindowTest::TearDown();
    }

    // The keys go to the active window, as a user's do.
    static void Activate(QWidget* Window) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    }
    static void Undo(QWidget* Window = Form2) {
        Activate(Window);
        QTest::keyClick(Window, Qt::Key_Z, Qt::ControlModifier);
    }
    static void Redo(QWidget* Window = Form2, bool WithY = true) {
        Activate(Window);
        if (WithY) {
            QTest::keyClick(Window, Qt::Key_Y, Qt::ControlModifier);
        } else {
            QTest::keyClick(Window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        }
    }
    static QStringList Names() {
        QStringList Texts;
        for (int Index = 0; Index < UndoStack().count(); ++Index) {
            Texts.append(UndoStack().text(Index));
        }
        return Texts;
    }
    static void Frames(int Count) {
        for (int Frame = 0; Frame < Count; ++Frame) {
            Form1->Render();
        }
    }
};

// Clear and Ctrl+Z: every ball comes back, in the same order with the same bits, at
// the frame it was cleared; Ctrl+Y clears again.
TEST_F(UndoTest, ClearThenCtrlZRestoresEveryBallBitForBit) {
    Worlds::AddBalls(Worlds::PileBalls(300));
    Frames(30);
    const TWorldState Before = TWorldState::Capture();
    Click(Form2->Button5);
    ASSERT_EQ(BallEngine::BallCount(), 0);
    EXPECT_EQ(Form2->Label14->text(), "0");
    EXPECT_EQ(Names(), QStringList{"Clear (300 balls)"});

    Undo();
    EXPECT_TRUE(TWorldState::Capture() == Before);
    EXPECT_EQ(Form2->Label14->text(), "300");
    Redo();
    EXPECT_EQ(BallEngine::BallCount(), 0);
    EXPECT_EQ(Form2->Label14->text(), "0");
    Undo(Form1);
    EXPECT_TRUE(TWorldState::Capture() == Before) << "Ctrl+Z in the visualizer";
    Redo(Form1, false);
    EXPECT_EQ(BallEngine::BallCount(), 0) << "Ctrl+Shift+Z in the visualizer";
}

// The motion since a change is taken back with it; a redo gives the moment just after
// the change.
TEST_F(UndoTest, UndoGoesToJustBeforeTheChangeAndRedoToJustAfter) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    Frames(5);
    const TWorldState BeforeCreate = TWorldState::Capture();
    Type(Form2->Edit7, Local("1,5"));
    Click(Form2->Button2);
    const TWorldState AfterCreate = TWorldState::Capture();
    Frames(20);
    EXPECT_EQ(Names(), QStringList{"Create ball"});
    Undo();
    EXPECT_TRUE(TWorldState::Capture() == BeforeCreate);
    EXPECT_EQ(Form2->Label14->text(), "1");
    Redo();
    EXPECT_TRUE(TWorldState::Capture() == AfterCreate);
    EXPECT_EQ(Form2->Label14->text(), "2");

    // Going on after the undo: new frames, of the world without the ball.
    Undo();
    Frames(3);
    EXPECT_FALSE(UndoStack().canRedo());
    const TWorldState WentOn = TWorldState::Capture();
    BeforeCreate.Apply();
    const BallEngine::TBallDrawer Drawer = BallEngine::BallDrawerSet();
    BallEngine::SetBallDrawer(nullptr);
    for (int Frame = 0; Frame < 3; ++Frame) {
        BallEngine::AdvanceAndDrawBalls();
    }
    BallEngine::SetBallDrawer(Drawer);
    EXPECT_TRUE(WentOn == TWorldState::Capture());
}

// An undo or redo of "Create" shows in "Info last Bol" what the change itself showed:
// the ball made after a redo, what the group showed before after an undo; the count
// follows. Other changes leave the group as it is.
TEST_F(UndoTest, UndoAndRedoOfCreateRefreshInfoLastBolAndTheCount) {
    const auto LastBall = [] {
        QStringList Texts;
        for (const QLabel* Label :
             {Form2->Label25, Form2->Label26, Form2->Label27, Form2->Label28, Form2->Label29,
              Form2->Label30, Form2->Label31, Form2->Label32, Form2->Label33, Form2->Label34}) {
            Texts.append(Label->text());
        }
        return Texts;
    };
    const QStringList AtStart = LastBall();
    Type(Form2->Edit1, Local("0,25"));
    Type(Form2->Edit7, Local("1,5"));
    Click(Form2->Button2);
    const QStringList First = LastBall();
    Type(Form2->Edit1, Local("0,75"));
    Type(Form2->Edit8, "12");
    Type(Form2->Edit5, Local("-0,125"));
    Click(Form2->Button2);
    const QStringList Second = LastBall();
    ASSERT_EQ(Second[0], Local("0,75"));
    ASSERT_EQ(Second[3], "12");
    ASSERT_EQ(Second[7], Local("-0,125"));
    Click(Form2->Button5);
    ASSERT_EQ(Form2->Label14->text(), "0");

    Undo();  // the Clear
    EXPECT_EQ(LastBall(), Second) << "Clear never showed in the group";
    EXPECT_EQ(Form2->Label14->text(), "2");
    Undo(Form1);
    EXPECT_EQ(LastBall(), First);
    EXPECT_EQ(Form2->Label14->text(), "1");
    Undo();
    EXPECT_EQ(LastBall(), AtStart);
    EXPECT_EQ(Form2->Label14->text(), "0");
    Redo();
    EXPECT_EQ(LastBall(), First);
    EXPECT_EQ(Form2->Label14->text(), "1");
    Redo(Form1);
    EXPECT_EQ(LastBall(), Second);
    EXPECT_EQ(Form2->Label14->text(), "2");
}

// The first line of the History list, before the oldest change kept.
QString FirstHistoryLine() {
    const auto* View = History::HistoryList()->findChild<QUndoView*>();
    return View->model()->index(0, 0).data().toString();
}

// Under a small budget, many changes of a big scene keep the changes and the timeline
// within it together: the oldest changes go, the History list says where it now starts,
// and the newest still undo bit for bit, back to the oldest kept.
TEST_F(UndoTest, ChangesOfABigSceneStayWithinTheBudgetTheNewestUndoingBitForBit) {
    EXPECT_EQ(FirstHistoryLine(), "The start");
    constexpr std::size_t Budget = std::size_t{2} << 20;
    History::TTimeline& Timeline = History::ProgramHistory();
    Timeline.SetBudget(Budget);
    Worlds::AddBalls(Worlds::SpreadBalls(1000, 8, 0.02, 0.01));
    Frames(2);
    std::vector<TWorldState> Befores;
    const auto Change = [&](QWidget* Button) {
        Befores.push_back(TWorldState::Capture());
        Click(Button);
        EXPECT_LE(History::UndoBytes(), History::UndoShare(Budget));
        EXPECT_LE(History::UndoBytes() + Timeline.Bytes(), Budget);
        Frames(2);
    };
    for (int Round = 0; Round < 4; ++Round) {
        Change(Form2->Button2);
        Change(Form2->Button2);
        Change(Form2->Button5);
        Undo();  // the balls back; the next change drops the Clear
        Befores.pop_back();
        Frames(1);
    }
    Change(Form2->Button2);
    Change(Form2->Button5);
    const int Kept = UndoStack().count();
    ASSERT_GE(Kept, 2);
    ASSERT_LT(Kept, static_cast<int>(Befores.size())) << "the oldest were dropped";
    EXPECT_EQ(FirstHistoryLine(), "\u2026 older changes dropped to stay within the memory budget");
    History::HistoryList()->show();
    History::HistoryList()->grab().save("shots/history-older-dropped.png");

    for (int Back = 1; Back <= Kept; ++Back) {
        Undo();
        const TWorldState& Expected = Befores[Befores.size() - static_cast<std::size_t>(Back)];
        EXPECT_TRUE(TWorldState::Capture() == Expected) << Back << " back";
    }
    EXPECT_FALSE(UndoStack().canUndo());
    Timeline.SetBudget(History::DefaultBudget);
}

// A new change after an undo drops the redo list, and so does a frame computed after it.
TEST_F(UndoTest, AChangeOrANewFrameAfterAnUndoDropsTheRedo) {
    Type(Form2->Edit11, "0");
    Click(Form2->Button3);
    Type(Form2->Edit11, Local("0,5"));
    Click(Form2->Button4);
    EXPECT_EQ(Names(), (QStringList{"Gravity " + Shell::RealToText(9.81) + " \u2192 0",
                                    "Losses 1 \u2192 " + Shell::RealToText(0.5)}));
    Undo();
    EXPECT_EQ(BallEngine::Losses, 1.0);
    ASSERT_TRUE(UndoStack().canRedo());
    Type(Form2->Edit11, "3");
    Click(Form2->Button6);
    EXPECT_FALSE(UndoStack().canRedo());
    EXPECT_EQ(UndoStack().count(), 2);

    Undo();
    Undo();
    EXPECT_EQ(BallEngine::Gravity, 9.81);
    ASSERT_TRUE(UndoStack().canRedo());
    Frames(1);
    EXPECT_FALSE(UndoStack().canRedo()) << "the world went on without the undone changes";
    EXPECT_EQ(BallEngine::Gravity, 9.81);
}

// The collision box's change is undone with the box showing it; a value changed to
// itself is no change.
TEST_F(UndoTest, TheBoxFollowsItsUndoAndNothingChangedIsNoChange) {
    Click(Form2->CheckBox2);
    ASSERT_FALSE(BallEngine::ExtendedPhysics);
    EXPECT_EQ(Names(), QStringList{Form2->CheckBox2->text() + " off"});
    Undo();
    EXPECT_TRUE(BallEngine::ExtendedPhysics);
    EXPECT_TRUE(Form2->CheckBox2->isChecked());
    Redo();
    EXPECT_FALSE(Form2->CheckBox2->isChecked());

    Type(Form2->Edit11, Local("9,81"));
    Click(Form2->Button3);
    Click(Form2->Button10);  // nothing to remove
    EXPECT_EQ(UndoStack().count(), 1);
}

// Inside a text edit the keys undo the typing, not the world.
TEST_F(UndoTest, InATextEditCtrlZUndoesTheTyping) {
    Click(Form2->Button2);
    ASSERT_EQ(BallEngine::BallCount(), 1);
    Form2->Edit11->setFocus();
    Form2->Edit11->selectAll();
    QTest::keyClicks(Form2->Edit11, "42");
    QTest::keyClick(Form2->Edit11, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(Form2->Edit11->text(), "42");
    EXPECT_EQ(BallEngine::BallCount(), 1);
    EXPECT_EQ(UndoStack().index(), 1);
}

}  // namespace
