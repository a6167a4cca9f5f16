/*
 * Keeps one selection in step between the table and the visualizer, and turns a typed cell into a
 * change of the ball. A choice in the view arrives at ShowSelectedBall, a chosen row at
 * RowsSelected, and Syncing keeps the first from setting off the second. An edit comes from the
 * model's callback, waits in the event queue and ends with RefreshRows. A row's ball pointer may
 * be stale, so it is looked up in the list before use.
 */
#include "BallTableLink.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QUndoStack>

#include <algorithm>

#include "BallDrag.h"
#include "BallEditor.h"
#include "BallTableModel.h"
#include "Shell.h"
#include "StudyTools.h"
#include "Unit1.h"
#include "WorldUndo.h"

namespace Measurements {

namespace {

// The default stands for SpeedY: the model's setData passes on only the seven editable columns, so
// the others do not arrive here.
TBallField FieldOf(int Column) {
    switch (Column) {
        case TBallTableModel::PolygonsColumn:
            return TBallField::Polygons;
        case TBallTableModel::RadiusColumn:
            return TBallField::Radius;
        case TBallTableModel::WeightColumn:
            return TBallField::Weight;
        case TBallTableModel::XColumn:
            return TBallField::X;
        case TBallTableModel::YColumn:
            return TBallField::Y;
        case TBallTableModel::SpeedXColumn:
            return TBallField::SpeedX;
        default:
            return TBallField::SpeedY;
    }
}

}  // namespace

TBallTableLink::TBallTableLink(QTableView* Table, TBallTableModel* Model, TForm1* Visualizer,
                               std::function<void()> RefreshRows)
    : QObject(Table),
      Table(Table),
      Model(Model),
      Visualizer(Visualizer),
      RefreshRows(std::move(RefreshRows)) {
    connect(Visualizer->StudyTools, &Study::TStudyTools::SelectionChanged, this,
            [this] { Shell::Guarded([this] { ShowSelectedBall(true); }); });
    // QTableView gets a new selection model with each setModel, so the table must have its model
    // before this object is made.
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Shell::Guarded([this] { RowsSelected(); }); });
    connect(Table, &QTableView::doubleClicked, this, [this](const QModelIndex& Index) {
        Shell::Guarded([&] { CellDoubleClicked(Index); });
    });
    // Written with this-> because the constructor's parameter of the same name has been moved
    // from.
    connect(&History::UndoStack(), &QUndoStack::indexChanged, this,
            [this] { Shell::Guarded([this] { this->RefreshRows(); }); });
    Model->CellEdited = [this](BallEngine::TBall* Ball, int Column, const QString& Text) {
        CellEdited(Ball, Column, Text);
    };
}

// A cell's editor is a child of the table's viewport while it is open.
bool TBallTableLink::RowsMayChange() const {
    const auto Children = Table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::none_of(Children.begin(), Children.end(),
                        [](const QWidget* Child) { return Child->isVisible(); });
}

void TBallTableLink::RowsRefreshed() {
    ShowSelectedBall(false);
}

void TBallTableLink::ShowSelectedBall(bool Scroll) {
    const BallEngine::TBall* Ball = Visualizer->StudyTools->SelectedBall();
    const int Row = Ball == nullptr ? -1 : Model->RowOf(Ball);
    QItemSelectionModel* Selection = Table->selectionModel();
    // The selection model signals from within the calls below. Without the flag RowsSelected would
    // answer by setting the view's selection in turn.
    Syncing = true;
    if (Row < 0) {
        Selection->clearSelection();
    } else {
        const QModelIndex First = Model->index(Row, 0);
        const QModelIndexList Shown = Selection->selectedRows();
        // A row that is already the only one selected is left alone, so that a refresh does not
        // move the current cell to column 0.
        if (Shown.size() != 1 || Shown.front().row() != Row) {
            Selection->setCurrentIndex(
                First, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        if (Scroll) {
            Table->scrollTo(First);
        }
    }
    Syncing = false;
}

// Exactly one selected row chooses a ball; none or several leave the view without a selected ball.
void TBallTableLink::RowsSelected() {
    if (Syncing) {
        return;
    }
    const QModelIndexList Rows = Table->selectionModel()->selectedRows();
    BallEngine::TBall* Ball = Rows.size() == 1 ? Model->BallAt(Rows.front().row()) : nullptr;
    Visualizer->StudyTools->Select(Study::IsInList(Ball) ? Ball : nullptr);
}

// Applied once the cell's editor has closed, between two frames: an error box then
// opens over the table, not over the editor.
void TBallTableLink::CellEdited(BallEngine::TBall* Ball, int Column, const QString& Text) {
    QMetaObject::invokeMethod(
        this,
        [this, Ball, Column, Text] {
            Shell::Guarded([&] {
                // Checked here and not when the text was typed: the ball can leave the list while
                // the call is queued.
                if (Study::IsInList(Ball)) {
                    TBallValues Values = TBallValues::Of(*Ball);
                    Values.Read(FieldOf(Column), Text);
                    EditBall(Ball, Values);
                }
            });
            RefreshRows();
        },
        Qt::QueuedConnection);
}

void TBallTableLink::CellDoubleClicked(const QModelIndex& Index) {
    if (Index.column() != TBallTableModel::ColourColumn) {
        return;
    }
    BallEngine::TBall* Ball = Model->BallAt(Index.row());
    if (!Study::IsInList(Ball)) {
        return;
    }
    // EditSelectedBall is given no ball, so the clicked one has to be selected first.
    Visualizer->StudyTools->Select(Ball);
    Visualizer->EditSelectedBall();
}

}  // namespace Measurements
