// The table of balls tied to the visualizer: the selected ball's row is selected and
// scrolled to, and selecting a row selects its ball (the ring in the view). The rows
// follow the list's order, so the selection is put back on the selected ball's row at
// every refresh; a ball that leaves the list takes the selection with it. A text typed
// into a cell changes that value of that ball as the ball's dialog does; a double click
// on the colour opens the dialog. While a cell is edited the rows hold still, and an
// undo or redo shows in the table at once.
#pragma once

#include <QObject>

#include <functional>

#include "BallEngine.h"

class QModelIndex;
class QTableView;
class TForm1;

namespace Measurements {

class TBallTableModel;

class TBallTableLink : public QObject {
    Q_OBJECT
public:
    // RefreshRows copies the list into the table anew.
    TBallTableLink(QTableView* Table, TBallTableModel* Model, TForm1* Visualizer,
                   std::function<void()> RefreshRows);

    // Whether the rows may be copied anew now: not while a cell is edited.
    bool RowsMayChange() const;
    // The rows were copied anew: the selected ball's row is selected again.
    void RowsRefreshed();

private:
    void ShowSelectedBall(bool Scroll);
    void RowsSelected();
    void CellEdited(BallEngine::TBall* Ball, int Column, const QString& Text);
    void CellDoubleClicked(const QModelIndex& Index);

    QTableView* Table;
    TBallTableModel* Model;
    TForm1* Visualizer;
    std::function<void()> RefreshRows;
    bool Syncing = false;  // the table's selection is being set from the view's
};

}  // namespace Measurements
