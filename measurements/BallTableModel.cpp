/*
 * Serves the table from a snapshot of the ball list, Rows, seen through a permutation, Order, that
 * maps table rows to snapshot rows. Refresh replaces the snapshot and sorts it again by the column
 * last chosen; sort changes only the permutation. Cell reads, BallAt and RowOf all go through
 * Order, so the two must keep the same length. An edit goes out through CellEdited and shows only
 * once a later Refresh has copied the changed ball.
 */
#include "BallTableModel.h"

#include <QColor>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>

#include "BallEngine.h"
#include "Shell.h"

namespace Measurements {

namespace {

// Six significant digits keep the columns narrow; the text has the user's separator.
QString CellText(double Value) {
    if (!std::isfinite(Value)) {
        return Shell::RealToText(Value);
    }
    char Digits[32];
    // Rounds by writing six digits and reading them back: 1234.5678 becomes "1234.57" and then the
    // number 1234.57. Both calls use a point whatever the locale; the user's separator comes in
    // only with RealToText.
    const auto Written =
        std::to_chars(Digits, Digits + sizeof Digits, Value, std::chars_format::general, 6);
    double Rounded = Value;
    std::from_chars(Digits, Written.ptr, Rounded);
    return Shell::RealToText(Rounded);
}

// A NaN sorts after every number, so that the order stays a strict weak one.
bool NumberBefore(double Left, double Right) {
    // With 2 and NaN the result is true, with NaN and 2 false; two NaNs give false both ways and
    // so count as equal.
    return !std::isnan(Left) && (std::isnan(Right) || Left < Right);
}

QString ColumnTitle(int Column) {
    switch (Column) {
        case TBallTableModel::PlaceColumn:
            return QStringLiteral("Place");
        case TBallTableModel::ColourColumn:
            return QStringLiteral("Colour");
        case TBallTableModel::PolygonsColumn:
            return QStringLiteral("Polygons");
        case TBallTableModel::RadiusColumn:
            return QStringLiteral("Radius");
        case TBallTableModel::WeightColumn:
            return QStringLiteral("Weight");
        case TBallTableModel::XColumn:
            return QStringLiteral("X");
        case TBallTableModel::YColumn:
            return QStringLiteral("Y");
        case TBallTableModel::SpeedXColumn:
            return QStringLiteral("Speed X");
        case TBallTableModel::SpeedYColumn:
            return QStringLiteral("Speed Y");
        case TBallTableModel::MomentumXColumn:
            return QStringLiteral("Momentum X");
        case TBallTableModel::MomentumYColumn:
            return QStringLiteral("Momentum Y");
        case TBallTableModel::KineticEnergyColumn:
            return QStringLiteral("Kinetic energy");
        default:
            return QString();
    }
}

// An empty text means no tip; headerData then returns an invalid QVariant.
QString ColumnToolTip(int Column) {
    switch (Column) {
        case TBallTableModel::PlaceColumn:
            return QStringLiteral(
                "Place in the ball list, counted from its head: 1 is the newest ball");
        case TBallTableModel::SpeedXColumn:
        case TBallTableModel::SpeedYColumn:
            return QStringLiteral("World units per step; a positive speed moves left or down");
        case TBallTableModel::MomentumXColumn:
        case TBallTableModel::MomentumYColumn:
            return QStringLiteral("Weight times speed");
        case TBallTableModel::KineticEnergyColumn:
            return QStringLiteral("Weight times the square of the speed, halved");
        default:
            return QString();
    }
}

// The columns of the ball's own values that a cell edit changes; the colour's three
// values are changed in the ball's dialog.
bool IsBallValue(int Column) {
    // flags, setData and the edit role of data all ask here, so they agree on what is editable. A
    // column added here also needs its case in FieldOf of the table link, where the default is
    // SpeedY.
    switch (Column) {
        case TBallTableModel::PolygonsColumn:
        case TBallTableModel::RadiusColumn:
        case TBallTableModel::WeightColumn:
        case TBallTableModel::XColumn:
        case TBallTableModel::YColumn:
        case TBallTableModel::SpeedXColumn:
        case TBallTableModel::SpeedYColumn:
            return true;
        default:
            return false;
    }
}

// A ball of infinite weight in the realistic model never moves: it has no momentum and
// no energy, as the totals count it.
bool IsPeg(double Weight) {
    // Without this test a resting ball of infinite weight would show NaN, since infinity times 0
    // is NaN, and a moving one infinity.
    return BallEngine::CollisionModel == BallEngine::TCollisionModel::Realistic &&
           Weight == std::numeric_limits<double>::infinity();
}

}  // namespace

// Walks the list from its head, so the first ball gets place 1. The values go into TBallRow by
// position: a new member must take the same place in both.
void TBallTableModel::CopyList(std::vector<TBallRow>& Into) const {
    Into.clear();
    std::int32_t Place = 0;
    for (BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        Into.push_back({++Place, Ball, Ball->Polygons, Ball->ColorR, Ball->ColorG, Ball->ColorB,
                        Ball->Radius, Ball->Weight, Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY});
    }
}

// The view is told that rows come and go at the end, whichever balls did: from 3 to 5 balls rows 3
// and 4 are inserted, from 5 to 2 rows 2 to 4 are removed. Which ball a row shows may change all
// the same, so a selection kept by the view stays with the row number and not with the ball.
void TBallTableModel::Refresh(int FirstShown, int LastShown) {
    std::vector<TBallRow> Fresh;
    Fresh.reserve(Rows.size());
    CopyList(Fresh);
    const int Before = static_cast<int>(Rows.size());
    const int After = static_cast<int>(Fresh.size());
    if (After > Before) {
        beginInsertRows(QModelIndex(), Before, After - 1);
    } else if (After < Before) {
        beginRemoveRows(QModelIndex(), After, Before - 1);
    }
    // The swap has to lie between the begin and end calls: rowCount reads Rows, and must give the
    // old count before the first and the new one by the second.
    Rows.swap(Fresh);
    // SortRows starts from the list's order, so the permutation is reset to 0, 1, 2 and so on
    // first.
    Order.resize(Rows.size());
    std::iota(Order.begin(), Order.end(), 0);
    SortRows();
    if (After > Before) {
        endInsertRows();
    } else if (After < Before) {
        endRemoveRows();
    }
    // Cuts the range to the rows there are: -1 to 20 with 5 balls becomes 0 to 4. With no balls
    // the last row is -1 and no change is announced.
    FirstShown = std::max(FirstShown, 0);
    LastShown = std::min(LastShown, After - 1);
    if (FirstShown <= LastShown) {
        emit dataChanged(index(FirstShown, 0), index(LastShown, ColumnCount - 1));
    }
}

// One number for each column, used for both sorting and display. Place and polygon count are
// 32-bit integers, which a double holds exactly.
double TBallTableModel::RowValue(const TBallRow& Row, int Column) const {
    switch (Column) {
        case PlaceColumn:
            return Row.Place;
        case ColourColumn:
            return Row.ColorR;
        case PolygonsColumn:
            return Row.Polygons;
        case RadiusColumn:
            return Row.Radius;
        case WeightColumn:
            return Row.Weight;
        case XColumn:
            return Row.X;
        case YColumn:
            return Row.Y;
        case SpeedXColumn:
            return Row.SpeedX;
        case SpeedYColumn:
            return Row.SpeedY;
        case MomentumXColumn:
            return IsPeg(Row.Weight) ? 0 : Row.Weight * Row.SpeedX;
        case MomentumYColumn:
            return IsPeg(Row.Weight) ? 0 : Row.Weight * Row.SpeedY;
        case KineticEnergyColumn:
            return IsPeg(Row.Weight)
                       ? 0
                       : Row.Weight * (Row.SpeedX * Row.SpeedX + Row.SpeedY * Row.SpeedY) / 2;
        default:
            return 0;
    }
}

// Row is a table row and is not checked: it must lie from 0 to rowCount() - 1.
double TBallTableModel::Value(int Row, int Column) const {
    return RowValue(Rows[Order[Row]], Column);
}

// Colours sort by red, then green, then blue; equal values keep the list's order.
bool TBallTableModel::Before(int Left, int Right) const {
    // Left and Right are indices into Rows, not table rows, because the elements of Order are what
    // is being sorted.
    const TBallRow& A = Rows[Left];
    const TBallRow& B = Rows[Right];
    if (SortColumn == ColourColumn) {
        const double KeysA[] = {A.ColorR, A.ColorG, A.ColorB};
        const double KeysB[] = {B.ColorR, B.ColorG, B.ColorB};
        for (int Key = 0; Key < 3; ++Key) {
            if (NumberBefore(KeysA[Key], KeysB[Key])) {
                return true;
            }
            // The second test tells greater from equal; only equal components pass on to the next.
            // Colours (0.5, 0.2, 0) and (0.5, 0.3, 0) tie on red, and green puts the first one
            // before.
            if (NumberBefore(KeysB[Key], KeysA[Key])) {
                return false;
            }
        }
        return false;
    }
    return NumberBefore(RowValue(A, SortColumn), RowValue(B, SortColumn));
}

// Expects Order to hold 0, 1, 2 and so on. That already is the order by place, so descending needs
// only a reversal: three balls give 2, 1, 0.
void TBallTableModel::SortRows() {
    if (SortColumn == PlaceColumn) {
        if (SortOrder == Qt::DescendingOrder) {
            std::reverse(Order.begin(), Order.end());
        }
        return;
    }
    if (SortOrder == Qt::AscendingOrder) {
        std::stable_sort(Order.begin(), Order.end(),
                         [this](int Left, int Right) { return Before(Left, Right); });
    } else {
        // Descending swaps the arguments instead of reversing an ascending result, so that equal
        // values still stand newest first. NaNs come to the top this way.
        std::stable_sort(Order.begin(), Order.end(),
                         [this](int Left, int Right) { return Before(Right, Left); });
    }
}

// The parameter hides the member Order, which is therefore written this->Order. A column out of
// range leaves the present sorting as it is.
void TBallTableModel::sort(int Column, Qt::SortOrder Order) {
    if (Column < 0 || Column >= ColumnCount) {
        return;
    }
    // This signal must come before persistentIndexList is read: a selection model makes persistent
    // indexes of its selection in answer to it, and those have to be moved as well.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList Kept = persistentIndexList();
    std::vector<int> KeptRows;
    for (const QModelIndex& Index : Kept) {
        // Remembers for each persistent index its snapshot row, which sorting does not change.
        // With Order 2, 0, 1 an index on table row 0 keeps 2; if the new order is 0, 1, 2 it moves
        // to table row 2.
        KeptRows.push_back(this->Order[Index.row()]);
    }
    SortColumn = Column;
    SortOrder = Order;
    // Starting anew from the list's order keeps the previous sorting from deciding between equal
    // values.
    std::iota(this->Order.begin(), this->Order.end(), 0);
    SortRows();
    // The inverse of Order: from a snapshot row to its new table row.
    std::vector<int> RowOf(Rows.size());
    for (std::size_t Row = 0; Row < this->Order.size(); ++Row) {
        RowOf[this->Order[Row]] = static_cast<int>(Row);
    }
    for (qsizetype Kept_ = 0; Kept_ < Kept.size(); ++Kept_) {
        changePersistentIndex(Kept[Kept_], index(RowOf[KeptRows[Kept_]], Kept[Kept_].column()));
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

Qt::ItemFlags TBallTableModel::flags(const QModelIndex& Index) const {
    Qt::ItemFlags Flags = QAbstractTableModel::flags(Index);
    if (Index.isValid() && IsBallValue(Index.column())) {
        Flags |= Qt::ItemIsEditable;
    }
    return Flags;
}

bool TBallTableModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (Role != Qt::EditRole || !Index.isValid() || Index.row() >= rowCount() ||
        !IsBallValue(Index.column()) || !CellEdited) {
        return false;
    }
    // Nothing is stored and no dataChanged is sent. True means that the text was handed on, not
    // that it was accepted.
    CellEdited(BallAt(Index.row()), Index.column(), Value.toString());
    return true;
}

BallEngine::TBall* TBallTableModel::BallAt(int Row) const {
    return Rows[Order[Row]].Ball;
}

// Searches row by row and compares pointers only, so a ball that has been freed may be asked for
// too.
int TBallTableModel::RowOf(const BallEngine::TBall* Ball) const {
    for (std::size_t Row = 0; Row < Order.size(); ++Row) {
        if (Rows[Order[Row]].Ball == Ball) {
            return static_cast<int>(Row);
        }
    }
    return -1;
}

int TBallTableModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int TBallTableModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TBallTableModel::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || Index.row() >= rowCount()) {
        return {};
    }
    const TBallRow& Row = Rows[Order[Index.row()]];
    const int Column = Index.column();
    if (Role == Qt::DisplayRole) {
        // The colour cell has no text: the decoration role gives its swatch and the tool tip its
        // three numbers.
        if (Column == ColourColumn) {
            return {};
        }
        if (Column == PlaceColumn) {
            return Shell::IntToText(Row.Place);
        }
        if (Column == PolygonsColumn) {
            return Shell::IntToText(Row.Polygons);
        }
        return CellText(RowValue(Row, Column));
    }
    // A cell being edited starts from the value in full.
    if (Role == Qt::EditRole && IsBallValue(Column)) {
        return Column == PolygonsColumn ? Shell::IntToText(Row.Polygons)
                                        : Shell::RealToText(RowValue(Row, Column));
    }
    if (Role == Qt::DecorationRole && Column == ColourColumn) {
        const auto Component = [](double Value) {
            // Keeps each component within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. NaN needs its
            // own test, as std::clamp would return it unchanged. The tool tip shows the components
            // without this limit.
            return std::isnan(Value) ? 0.0 : std::clamp(Value, 0.0, 1.0);
        };
        return QColor::fromRgbF(static_cast<float>(Component(Row.ColorR)),
                                static_cast<float>(Component(Row.ColorG)),
                                static_cast<float>(Component(Row.ColorB)));
    }
    if (Role == Qt::ToolTipRole && Column == ColourColumn) {
        return QStringLiteral("R %1, G %2, B %3")
            .arg(CellText(Row.ColorR), CellText(Row.ColorG), CellText(Row.ColorB));
    }
    if (Role == Qt::TextAlignmentRole) {
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TBallTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal) {
        return {};
    }
    if (Role == Qt::DisplayRole) {
        return ColumnTitle(Section);
    }
    if (Role == Qt::ToolTipRole) {
        const QString Tip = ColumnToolTip(Section);
        return Tip.isEmpty() ? QVariant() : QVariant(Tip);
    }
    return {};
}

}  // namespace Measurements
