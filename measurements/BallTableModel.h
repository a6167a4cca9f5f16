// The table of every ball: a copy of the list's values, taken at each refresh, so that
// the view never reads a ball the list has freed. A refresh tells the view only about
// the rows it shows; rows are inserted or removed only when the count changes. The
// ball's own values can be typed into their cells: the model hands the text on and
// changes nothing itself.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <vector>

#include "BallEngine.h"

namespace Measurements {

class TBallTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        PlaceColumn,
        ColourColumn,
        PolygonsColumn,
        RadiusColumn,
        WeightColumn,
        XColumn,
        YColumn,
        SpeedXColumn,
        SpeedYColumn,
        MomentumXColumn,
        MomentumYColumn,
        KineticEnergyColumn,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Copies the list anew and announces the rows FirstShown to LastShown (table rows)
    // as changed; the others are read when they come into view.
    void Refresh(int FirstShown, int LastShown);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;
    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

    // A text typed into a cell of one of the ball's own values, with the ball its row
    // was copied from (which may have left the list since).
    std::function<void(BallEngine::TBall* Ball, int Column, const QString& Text)> CellEdited;

    // The ball a row was copied from; the row of a ball, -1 when none shows it.
    BallEngine::TBall* BallAt(int Row) const;
    int RowOf(const BallEngine::TBall* Ball) const;

    // The value of a cell as a number (the place, the red component for the colour).
    double Value(int Row, int Column) const;

private:
    struct TBallRow {
        std::int32_t Place;       // 1 for the newest ball, the head of the list
        BallEngine::TBall* Ball;  // only compared, never read: it may have been freed
        std::int32_t Polygons;
        double ColorR, ColorG, ColorB;
        double Radius, Weight, X, Y, SpeedX, SpeedY;
    };

    void CopyList(std::vector<TBallRow>& Into) const;
    void SortRows();
    bool Before(int Left, int Right) const;
    double RowValue(const TBallRow& Row, int Column) const;

    std::vector<TBallRow> Rows;  // in list order, newest first
    std::vector<int> Order;      // table row -> index in Rows
    int SortColumn = PlaceColumn;
    Qt::SortOrder SortOrder = Qt::AscendingOrder;
};

}  // namespace Measurements
