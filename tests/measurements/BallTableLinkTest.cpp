// The Measurements table tied to the view as a user meets it: a ball clicked in the view
// has its row selected and scrolled to, a row clicked selects its ball, the selection
// stays on its ball as rows move and goes with it; a cell typed into changes that value
// of that ball as one undoable change, read as the control window reads numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <iostream>

#include "BallEngine.h"
#include "BallTableModel.h"
#include "ControlWindowFixture.h"
#include "LongFrame.h"
#include "MeasurementsWindow.h"
#include "Shell.h"
#include "StudyTools.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldUndo.h"

namespace {

using BallEngine::TBall;
using Measurements::TBallTableModel;

// The ball at a place of the list, 1 for the newest.
TBall* BallAtPlace(int Place) {
    TBall* Ball = BallEngine::BallHead;
    for (int Each = 1; Each < Place && Ball != nullptr; ++Each) {
        Ball = Ball->Next;
    }
    return Ball;
}

class BallTableLinkTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        History::UndoStack().clear();
        History::ProgramHistory().SetBudget(0);
        History::ProgramHistory().SetBudget(History::DefaultBudget);
        LongFrame::Tuning.LongAfter = std::chrono::hours(1);
        Form1->SetPaused(true);
        // A big ball in the middle of the view, the oldest; a column of small ones at
        // the left, enough rows to scroll.
        BallEngine::AddBall(20, 0.6, 1, 1, 0, 0, 0, 0, 0.01, 0.02);
        for (int Ball = 0; Ball < 120; ++Ball) {
            BallEngine::AddBall(8, 0.02, 1, 0, 1, 0, -4.5 + 0.01 * Ball, -4.5 + 0.07 * Ball, 0, 0);
        }
        Window = std::make_unique<Measurements::TMeasurementsWindow>(Form1);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Window->Refresh();
        Table = Window->findChild<QTableView*>("BallTable");
    }
    void TearDown() override {
        Window.reset();
        History::UndoStack().clear();
        LongFrame::Tuning = LongFrame::TTuning{};
        ControlWindowTest::TearDown();
    }

    const TBallTableModel& Model() const { return Window->BallTable(); }
    static Study::TStudyTools& Tools() { return *Form1->StudyTools; }
    // The balls of the rows selected in the table.
    std::vector<const TBall*> SelectedRowsBalls() const {
        std::vector<const TBall*> Balls;
        for (const QModelIndex& Row : Table->selectionModel()->selectedRows()) {
            Balls.push_back(Model().BallAt(Row.row()));
        }
        return Balls;
    }
    bool RowShown(int Row) const {
        return Table->viewport()->rect().intersects(Table->visualRect(Model().index(Row, 0)));
    }
    QPoint CellCentre(int Row, int Column) const {
        return Table->visualRect(Model().index(Row, Column)).center();
    }
    void ClickRow(int Row) {
        Table->scrollTo(Model().index(Row, 0));
        QTest::mouseClick(Table->viewport(), Qt::LeftButton, {},
                          CellCentre(Row, TBallTableModel::PlaceColumn));
    }
    // A double click as the window system delivers it: press, release, press, release.
    void DoubleClickCell(int Row, int Column) {
        QTest::mouseDClick(Window->windowHandle(), Qt::LeftButton, {},
                           Table->viewport()->mapTo(Window.get(), CellCentre(Row, Column)));
    }
    // Double-clicks a cell, types Text over its value and presses Enter.
    void TypeInCell(int Row, int Column, const QString& Text) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Table->scrollTo(Model().index(Row, Column));
        DoubleClickCell(Row, Column);
        auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(Editor, nullptr) << "no editor opened";
        ASSERT_TRUE(Table->viewport()->isAncestorOf(Editor));
        Editor->selectAll();
        QTest::keyClicks(Editor, Text);
        QTest::keyClick(Editor, Qt::Key_Return);
    }
    static QString NewestChange() {
        const QUndoStack& Stack = History::UndoStack();
        return Stack.index() == 0 ? QString() : Stack.text(Stack.index() - 1);
    }

    std::unique_ptr<Measurements::TMeasurementsWindow> Window;
    QTableView* Table = nullptr;
};

TEST_F(BallTableLinkTest, TheSelectionIsTheSameInTheViewAndTheTableAndFollowsItsBall) {
    TBall* Oldest = BallAtPlace(121);
    // A click on the big ball in the view: its row, the last, is selected and shown.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {},
                      QPoint(Form1->width() / 2 + 5, Form1->height() / 2 - 5));
    ASSERT_EQ(Tools().SelectedBall(), Oldest);
    EXPECT_EQ(SelectedRowsBalls(), std::vector<const TBall*>{Oldest});
    EXPECT_TRUE(RowShown(Model().RowOf(Oldest)));

    // A row clicked selects its ball, ring and all; the world is left as it was.
    const std::int64_t Frame = History::ProgramHistory().Frame();
    ClickRow(3);
    EXPECT_EQ(Tools().SelectedBall(), BallAtPlace(4));
    EXPECT_TRUE(Tools().SelectionRing().isVisible());
    EXPECT_EQ(History::ProgramHistory().Frame(), Frame);
    EXPECT_EQ(History::UndoStack().count(), 0);

    // A new ball moves the rows down: the selection stays on its ball.
    TBall* Selected = BallAtPlace(4);
    Click(Form2->Button2);
    Window->Refresh();
    EXPECT_EQ(Tools().SelectedBall(), Selected);
    EXPECT_EQ(SelectedRowsBalls(), std::vector<const TBall*>{Selected});
    Window->grab().save("shots/table-selected-row.png");
    EXPECT_EQ(Model().Value(Table->selectionModel()->selectedRows().front().row(),
                            TBallTableModel::PlaceColumn),
              5);

    // The selected ball removed: nothing is selected in either.
    ClickRow(0);
    ASSERT_EQ(Tools().SelectedBall(), BallEngine::BallHead);
    Click(Form2->Button10);
    Window->Refresh();
    EXPECT_EQ(Tools().SelectedBall(), nullptr);
    EXPECT_TRUE(Table->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !Tools().SelectionRing().isVisible(); }))
        << "the ring goes at the next frame";

    // Removed and a ball made at once, which may take the removed one's memory: the new
    // ball is not selected.
    ClickRow(0);
    ASSERT_EQ(Tools().SelectedBall(), BallEngine::BallHead);
    const TBall* Removed = BallEngine::BallHead;
    Window->hide();  // so that nothing looks at the selection in between
    Form2->Button10Click();
    Form2->Button2Click();
    Window->show();
    if (BallEngine::BallHead != Removed) {
        std::cout << "[          ] the new ball took other memory\n";
    }
    EXPECT_EQ(Tools().SelectedBall(), nullptr);
    Window->Refresh();
    EXPECT_TRUE(Table->selectionModel()->selectedRows().isEmpty());

    // Esc in the view clears the table's selection too.
    ClickRow(2);
    ASSERT_NE(Tools().SelectedBall(), nullptr);
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_Escape);
    Window->Refresh();
    EXPECT_TRUE(Table->selectionModel()->selectedRows().isEmpty());
}

// Each of the ball's own values typed into its cell, in the user's notation, is that
// value of that ball, as one change "Edit ball N"; the row shows it and Ctrl+Z takes it
// back bit for bit.
TEST_F(BallTableLinkTest, TypingInACellChangesThatValueOfThatBallAsOneUndoableChange) {
    struct TCase {
        int Column;
        const char* Typed;  // with "," for the user's separator
        double TBall::*Field;
        double Expected;
    };
    const TCase Cases[] = {
        {TBallTableModel::RadiusColumn, "0,375", &TBall::Radius, 0.375},
        {TBallTableModel::WeightColumn, "2,5E3", &TBall::Weight, 2500},
        {TBallTableModel::XColumn, " -1,25", &TBall::X, -1.25},
        {TBallTableModel::YColumn, "3", &TBall::Y, 3},
        {TBallTableModel::SpeedXColumn, "0,0625", &TBall::SpeedX, 0.0625},
        {TBallTableModel::SpeedYColumn, "-0,5", &TBall::SpeedY, -0.5},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        TBall* Ball = BallAtPlace(3);
        const int Row = Model().RowOf(Ball);
        const History::TWorldState Before = History::TWorldState::Capture();
        TypeInCell(Row, Case.Column, Local(Case.Typed));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Ball->*Case.Field == Case.Expected; }));
        EXPECT_EQ(NewestChange(), "Edit ball 3");
        EXPECT_EQ(Model().Value(Row, Case.Column), Case.Expected) << "the row shows it";
        History::UndoStack().undo();
        EXPECT_TRUE(History::TWorldState::Capture() == Before);
        EXPECT_EQ(Model().Value(Row, Case.Column), Ball->*Case.Field) << "shown at once";
        EXPECT_NE(Model().Value(Row, Case.Column), Case.Expected);
    }

    TBall* Ball = BallAtPlace(2);
    TypeInCell(Model().RowOf(Ball), TBallTableModel::PolygonsColumn, "$1F");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Ball->Polygons == 31; }));
    EXPECT_EQ(NewestChange(), "Edit ball 2");
    EXPECT_EQ(Ball->Radius, 0.02) << "one value only";

    // While a cell is edited the rows hold still: a ball added meanwhile does not move
    // the edit to another ball.
    Ball = BallAtPlace(3);
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    DoubleClickCell(Model().RowOf(Ball), TBallTableModel::XColumn);
    auto* Editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Editor, nullptr);
    Editor->selectAll();
    QTest::keyClicks(Editor, "2");
    Form2->Button2Click();
    Window->Refresh();
    QTest::keyClick(Editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewestChange() == "Edit ball 4"; }));
    EXPECT_EQ(Ball->X, 2);
}

// A text that is not a number: the control window's error box, nothing changed, no
// change kept.
TEST_F(BallTableLinkTest, ABadTextInACellShowsTheErrorBoxAndChangesNothing) {
    const struct {
        int Column;
        QString Typed;
        QString Message;
    } Cases[] = {
        {TBallTableModel::XColumn, "abc", "'abc' is not a valid floating point value."},
        {TBallTableModel::RadiusColumn, Foreign("0,5"),
         "'" + Foreign("0,5") + "' is not a valid floating point value."},
        {TBallTableModel::PolygonsColumn, Local("2,5"),
         "'" + Local("2,5") + "' is not a valid integer value."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed.toStdString());
        const History::TWorldState Before = History::TWorldState::Capture();
        EXPECT_EQ(ErrorBoxAfter(
                      [&] { TypeInCell(Model().RowOf(BallAtPlace(1)), Case.Column, Case.Typed); }),
                  Case.Message);
        EXPECT_TRUE(History::TWorldState::Capture() == Before);
        EXPECT_EQ(History::UndoStack().count(), 0);
    }
}

// A double click on the colour opens the ball's dialog, where its colour is edited.
TEST_F(BallTableLinkTest, ADoubleClickOnTheColourOpensTheBallsDialog) {
    QString Title;
    QTimer Watch;
    Watch.setInterval(10);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (Dialog != nullptr && Title.isEmpty()) {
            Title = Dialog->windowTitle();
            QMetaObject::invokeMethod(Dialog, "reject", Qt::QueuedConnection);
        }
    });
    Watch.start();
    const int Row = Model().RowOf(BallAtPlace(7));
    DoubleClickCell(Row, TBallTableModel::ColourColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Title.isEmpty(); }));
    EXPECT_EQ(Title, "Edit ball 7");
    EXPECT_EQ(Tools().SelectedBall(), BallAtPlace(7));
}

}  // namespace
