// The table of balls: a row per ball in list order, the values of each column, rows
// inserted and removed as the list changes (never a reset), only the shown rows
// announced at a refresh, and sorting by any column that survives the next refresh.
#include "BallTableModel.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <cmath>
#include <random>

#include "EngineFixture.h"
#include "Shell.h"

namespace {

using namespace BallEngine;
using EngineTesting::Add;
using EngineTesting::EngineTest;
using Model = Measurements::TBallTableModel;

// Checks the ball table as a view asks for it: each test builds a ball list in the engine's
// globals, calls Refresh with the first and last shown row, and then reads cells back. Until
// Refresh has run, the model's row count does not follow the list, so a refresh comes before every
// first read. Formatted text and colours are read through data with a role, raw numbers through
// Value, and signal spies show what a view would be told. Row 0 is the newest ball until a sort
// changes the order.
class BallTableModelTest : public EngineTest {
protected:
    // Reads the default display role, so this is the formatted string with its separator and
    // shortening; tests of the number itself use Value instead.
    QString Text(int Row, int Column) const {
        return Table.data(Table.index(Row, Column)).toString();
    }

    Model Table;
};

TEST_F(BallTableModelTest, ShowsEveryBallNewestFirst) {
    // The arguments after the time step 20 are radius, weight, three colour components, X, Y and
    // the two speeds. The values are binary fractions, so the expected texts below are free of
    // rounding.
    AddBall(20, 0.5, 2, 1, 0, 0, 1.5, -2, 0.25, -0.5);  // oldest
    AddBall(20, 0.25, 4, 0, 0, 1, -3, 4, -0.125, 1);    // newest
    Table.Refresh(0, 10);
    ASSERT_EQ(Table.rowCount(), 2);
    ASSERT_EQ(Table.columnCount(), Model::ColumnCount);

    // The derived columns follow from the others: for the newest ball momentum is 4 x -0.125 =
    // -0.5 and 4 x 1 = 4, and kinetic energy is 4 x (0.015625 + 1) / 2 = 2.03125.
    const struct {
        int Column;
        QString Newest;
        QString Oldest;
    } Cells[] = {
        {Model::PlaceColumn, "1", "2"},      {Model::RadiusColumn, "0.25", "0.5"},
        {Model::WeightColumn, "4", "2"},     {Model::XColumn, "-3", "1.5"},
        {Model::YColumn, "4", "-2"},         {Model::SpeedXColumn, "-0.125", "0.25"},
        {Model::SpeedYColumn, "1", "-0.5"},  {Model::MomentumXColumn, "-0.5", "0.5"},
        {Model::MomentumYColumn, "4", "-1"}, {Model::KineticEnergyColumn, "2.03125", "0.3125"},
    };
    for (const auto& Cell : Cells) {
        // QString::replace changes the string in place and the cells are const, so the loop works
        // on copies.
        QString Newest = Cell.Newest;
        QString Oldest = Cell.Oldest;
        // The table writes numbers with the user's decimal separator.
        const QString Separator = Shell::DecimalSeparator();
        EXPECT_EQ(Text(0, Cell.Column), Newest.replace('.', Separator)) << Cell.Column;
        EXPECT_EQ(Text(1, Cell.Column), Oldest.replace('.', Separator)) << Cell.Column;
    }
    // The colour cell answers through the decoration role with a QColor, the components 0 to 1
    // spread over 0 to 255.
    EXPECT_EQ(Table.data(Table.index(0, Model::ColourColumn), Qt::DecorationRole).value<QColor>(),
              QColor(0, 0, 255));
    EXPECT_EQ(Table.data(Table.index(1, Model::ColourColumn), Qt::DecorationRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_TRUE(Table.headerData(Model::PlaceColumn, Qt::Horizontal, Qt::ToolTipRole)
                    .toString()
                    .contains("newest"));
}

TEST_F(BallTableModelTest, LongNumbersAreShortenedAndOddOnesShown) {
    // The weight is NaN, red is infinite and green is negative, while X and Y are too long or too
    // small for plain six-digit text.
    AddBall(20, 1.0 / 3, NAN, INFINITY, -1, 0.5, 123456789, 1e-7, 0, 0);
    Table.Refresh(0, 0);
    const QString Separator = Shell::DecimalSeparator();
    EXPECT_EQ(Text(0, Model::RadiusColumn), "0" + Separator + "333333");
    // Six significant digits are kept: 123456789 rounds to 123457 thousands and the zeros hold the
    // places.
    EXPECT_EQ(Text(0, Model::XColumn), "123457000");
    EXPECT_EQ(Text(0, Model::YColumn), "1E-7");
    EXPECT_EQ(Text(0, Model::WeightColumn), "NAN");
    // Components outside 0 to 1 are drawn at the nearest end.
    EXPECT_EQ(Table.data(Table.index(0, Model::ColourColumn), Qt::DecorationRole).value<QColor>(),
              QColor::fromRgbF(1, 0, 0.5));
}

// A peg of the realistic model has no momentum and no energy; under the original rules
// the same ball shows what its weight times its speed gives.
TEST_F(BallTableModelTest, APegOfTheRealisticModelShowsNoMomentumAndNoEnergy) {
    // An infinite weight at speed 0 is the telling case: infinity times 0 is NaN in floating
    // point, so the plain product cannot give the 0 that the realistic model has to show.
    AddBall(20, 0.5, INFINITY, 1, 1, 1, 0, 0, 0, 0);
    for (const auto Rules :
         {BallEngine::TCollisionModel::Realistic, BallEngine::TCollisionModel::Original}) {
        BallEngine::CollisionModel = Rules;
        // The ball itself is untouched between the two passes, so the changed text comes from the
        // rules in force when the cell is read.
        Table.Refresh(0, 0);
        const QString Expected =
            Rules == BallEngine::TCollisionModel::Realistic ? QStringLiteral("0") : "NAN";
        for (const int Column :
             {Model::MomentumXColumn, Model::MomentumYColumn, Model::KineticEnergyColumn}) {
            EXPECT_EQ(Text(0, Column), Expected) << Column;
        }
    }
    BallEngine::CollisionModel = BallEngine::TCollisionModel::Original;
}

TEST_F(BallTableModelTest, RowsComeAndGoWithTheListWithoutAReset) {
    // The spies record from here on. Argument 0 of the row signals is the parent index, 1 the
    // first row and 2 the last, which is why the checks read [1] and [2].
    QSignalSpy Inserted(&Table, &Model::rowsInserted);
    QSignalSpy Removed(&Table, &Model::rowsRemoved);
    QSignalSpy Reset(&Table, &Model::modelReset);
    for (int Ball = 0; Ball < 5; ++Ball) {
        Add({.X = Ball * 1.0});
    }
    Table.Refresh(0, 100);
    // Five new balls are announced as one block, rows 0 to 4, not as five signals.
    ASSERT_EQ(Inserted.size(), 1);
    EXPECT_EQ(Inserted[0][1].toInt(), 0);
    EXPECT_EQ(Inserted[0][2].toInt(), 4);
    EXPECT_EQ(Table.rowCount(), BallCount());

    RemoveLastBall();
    RemoveLastBall();
    Table.Refresh(0, 100);
    ASSERT_EQ(Removed.size(), 1);
    // The two newest balls are gone, yet the rows removed are the last ones, 3 and 4: a row stands
    // for a place in the list, and the remaining places now show other balls.
    EXPECT_EQ(Removed[0][1].toInt(), 3);
    EXPECT_EQ(Removed[0][2].toInt(), 4);
    EXPECT_EQ(Table.rowCount(), 3);
    EXPECT_EQ(Table.Value(0, Model::XColumn), 2);  // the newest left

    Table.Refresh(0, 100);  // the same count: no rows come or go
    EXPECT_EQ(Inserted.size(), 1);
    EXPECT_EQ(Removed.size(), 1);

    ClearBalls();
    Table.Refresh(0, 100);
    EXPECT_EQ(Table.rowCount(), 0);
    EXPECT_EQ(Reset.size(), 0);
}

TEST_F(BallTableModelTest, ARefreshAnnouncesOnlyTheShownRows) {
    for (int Ball = 0; Ball < 10000; ++Ball) {
        Add({.X = Ball * 1e-3});
    }
    // Takes in the 10000 new rows before the spies exist, so only the second refresh is recorded.
    Table.Refresh(0, 0);
    QSignalSpy Changed(&Table, &Model::dataChanged);
    QSignalSpy Layout(&Table, &Model::layoutChanged);
    // Row 0 lies outside the range 40 to 59 refreshed next, so no signal covers this change.
    BallHead->X = -4;  // the newest ball has moved
    Table.Refresh(40, 59);
    ASSERT_EQ(Changed.size(), 1);
    EXPECT_EQ(Changed[0][0].toModelIndex().row(), 40);
    EXPECT_EQ(Changed[0][1].toModelIndex().row(), 59);
    EXPECT_EQ(Changed[0][1].toModelIndex().column(), Model::ColumnCount - 1);
    EXPECT_EQ(Layout.size(), 0);
    // Rows out of view are read fresh when they come into view.
    EXPECT_EQ(Table.Value(0, Model::XColumn), -4);

    Table.Refresh(9990, 20000);  // a range past the end is cut at the last row
    ASSERT_EQ(Changed.size(), 2);
    EXPECT_EQ(Changed[1][1].toModelIndex().row(), 9999);
}

// Compares each row with the one before it. Equal neighbours pass, as do two NaNs, since every
// ordered comparison with NaN is false; an empty or one-row table is in order.
bool InOrder(const Model& Table, int Column, Qt::SortOrder Order) {
    for (int Row = 1; Row < Table.rowCount(); ++Row) {
        const double Previous = Table.Value(Row - 1, Column);
        const double Next = Table.Value(Row, Column);
        if (std::isnan(Previous) != std::isnan(Next)) {
            // NaNs come last going up, first going down
            if (std::isnan(Previous) == (Order == Qt::AscendingOrder)) {
                return false;
            }
            continue;
        }
        if (Order == Qt::AscendingOrder ? Next < Previous : Next > Previous) {
            return false;
        }
    }
    return true;
}

TEST_F(BallTableModelTest, SortsByEveryColumnAndKeepsTheOrderAtRefresh) {
    std::mt19937 Draw(7);
    std::uniform_real_distribution<double> Value(-2, 2);
    // Balls 0, 17, 34 and so on get a NaN weight, which also puts NaNs into their momentum and
    // energy. The fixed seed repeats the same draws on each run.
    for (int Ball = 0; Ball < 200; ++Ball) {
        AddBall(20, std::abs(Value(Draw)), Ball % 17 == 0 ? NAN : Value(Draw), Value(Draw),
                Value(Draw), Value(Draw), Value(Draw), Value(Draw), Value(Draw), Value(Draw));
    }
    Table.Refresh(0, 0);
    for (int Column = 0; Column < Model::ColumnCount; ++Column) {
        for (Qt::SortOrder Order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            Table.sort(Column, Order);
            EXPECT_TRUE(InOrder(Table, Column, Order)) << Column << " " << Order;
            // New X and SpeedY values upset the order of those columns and of the momentum and
            // energy derived from them, so the refresh has to sort again.
            for (TBall* Ball = BallHead; Ball != nullptr; Ball = Ball->Next) {
                Ball->X = Value(Draw);
                Ball->SpeedY = Value(Draw);
            }
            // Only rows 0 to 10 count as shown, but the order is then checked over all 200.
            Table.Refresh(0, 10);
            EXPECT_TRUE(InOrder(Table, Column, Order)) << "after a refresh: " << Column;
            EXPECT_EQ(Table.rowCount(), 200);
        }
    }
}

TEST_F(BallTableModelTest, EqualValuesKeepTheListOrderAndASelectionFollowsItsBall) {
    for (int Ball = 0; Ball < 6; ++Ball) {
        Add({.X = static_cast<double>(Ball % 2), .Weight = 10.0 - Ball});
    }
    Table.Refresh(0, 10);
    // A persistent index is updated by the model when rows move; a plain QModelIndex would stay at
    // row 1 and show another ball.
    const QPersistentModelIndex Selected = Table.index(1, Model::WeightColumn);  // weight 6
    Table.sort(Model::XColumn, Qt::AscendingOrder);
    // Places 1 to 6 have X = 1, 0, 1, 0, 1, 0. Going up, the zeros at places 2, 4 and 6 come
    // first, then the ones at 1, 3 and 5, each group in list order.
    const int Places[] = {2, 4, 6, 1, 3, 5};
    for (int Row = 0; Row < 6; ++Row) {
        EXPECT_EQ(Table.Value(Row, Model::PlaceColumn), Places[Row]);
    }
    EXPECT_EQ(Selected.row(), 0);
    EXPECT_EQ(Table.Value(Selected.row(), Model::WeightColumn), 6);
    EXPECT_EQ(Selected.column(), Model::WeightColumn);
}

}  // namespace
