/*
 * Samples the world after each of the visualizer's frame passes and, on a separate timer, draws
 * what was gathered. FrameDone feeds the log and the gas view even while the window is hidden,
 * whereas the timer's Refresh redraws only a visible one. The charts are rebuilt from the log's
 * samples at every refresh, and the CSV export writes those same samples. Slots run inside
 * Shell::Guarded, and the clock can be replaced through the constructor.
 */
#include "MeasurementsWindow.h"

#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "BallTableLink.h"
#include "ChartParts.h"
#include "FileName.h"
#include "GasView.h"
#include "PhysicsChoice.h"
#include "SeriesCsv.h"
#include "Shell.h"
#include "TimelineBar.h"
#include "Unit1.h"
#include "WorldUndo.h"
#include "ui_MeasurementsWindow.h"

namespace Measurements {

namespace {

// Must agree with the chart to which the constructor adds each line, because RefreshCharts finds
// each chart's value range through this mapping.
int ChartOf(TSeries Series) {
    switch (Series) {
        case TSeries::Kinetic:
        case TSeries::Potential:
        case TSeries::Total:
            return 0;
        case TSeries::MomentumX:
        case TSeries::MomentumY:
            return 1;
        default:
            return 2;
    }
}

double SampleValue(const TSample& Sample, TSeries Series) {
    switch (Series) {
        case TSeries::Kinetic:
            return Sample.KineticEnergy;
        case TSeries::Potential:
            return Sample.PotentialEnergy;
        case TSeries::Total:
            return Sample.TotalEnergy;
        case TSeries::MomentumX:
            return Sample.MomentumX;
        case TSeries::MomentumY:
            return Sample.MomentumY;
        default:
            return Sample.ContactsPerSecond;
    }
}

QChart* MakeChart(const QString& Title, const QString& ValueTitle) {
    QChart* Chart = MakeLocalChart(Title);
    QValueAxis* Time =
        AddAxis(Chart, Qt::AlignBottom, QStringLiteral("Seconds ago"), QStringLiteral("%.6g"));
    Time->setRange(-TMeasurementLog::KeptSeconds, 0);
    // Seven ticks over 60 seconds put one at every 10 seconds, both ends included.
    Time->setTickCount(7);
    AddAxis(Chart, Qt::AlignLeft, ValueTitle, QStringLiteral("%.6g"))->setRange(-1, 1);
    return Chart;
}

// Needs a chart that already has a value axis in this direction, as MakeChart gives it.
QValueAxis* ValueAxis(QChart* Chart, Qt::Orientation Orientation) {
    return static_cast<QValueAxis*>(Chart->axes(Orientation).front());
}

// A range with round tick values around Lowest to Highest. A flat line keeps a span of
// a fifth of its size, so that rounding in the last digits does not show as motion;
// values of one sign keep the range on their side of 0.
struct TRange {
    double From;
    double To;
    int Ticks;
};

// For 0 to 10 the widened range is 0 to 10.5, the rough step 2.1 and the step 2.5, which gives 0
// to 12.5 with 6 ticks. A flat line at 100 gets a span of 20, hence 89 to 111, a step of 5 and a
// range of 85 to 115 with 7 ticks.
TRange RoundRange(double Lowest, double Highest) {
    // Lowest above Highest means that no finite value was found, since RefreshCharts starts them
    // at plus and minus infinity.
    if (Lowest > Highest) {
        Lowest = -1;
        Highest = 1;
    } else if (Lowest == 0 && Highest == 0) {
        Highest = 1;
    }
    const double Size = std::max(std::abs(Lowest), std::abs(Highest));
    // The smallest span keeps the logarithm below away from 0 when the values themselves are tiny.
    const double Span = std::max({Highest - Lowest, 0.2 * Size, 1e-6});
    // Halving before adding keeps the sum of two very large values from overflowing.
    const double Middle = Lowest / 2 + Highest / 2;
    double From = Middle - 0.55 * Span;
    double To = Middle + 0.55 * Span;
    if (Lowest >= 0) {
        From = std::max(From, 0.0);
    }
    if (Highest <= 0) {
        To = std::min(To, 0.0);
    }
    // A step of 1, 2, 2.5 or 5 times a power of ten, for about five intervals.
    const double Rough = (To - From) / 5;
    const double Power = std::pow(10.0, std::floor(std::log10(Rough)));
    // Stands when even 5 times the power is too small: a rough step of 6 becomes 10.
    double Step = 10 * Power;
    for (const double Factor : {1.0, 2.0, 2.5, 5.0}) {
        if (Factor * Power >= Rough) {
            Step = Factor * Power;
            break;
        }
    }
    From = std::floor(From / Step) * Step;
    To = std::ceil(To / Step) * Step;
    if (!std::isfinite(To - From)) {
        // values near the largest double: their span overflows
        return {Lowest, Highest, 2};
    }
    // Rounded because the quotient may lie just beside a whole number; one more tick than
    // intervals, for the closing end.
    return {From, To, static_cast<int>(std::lround((To - From) / Step)) + 1};
}

// Only a real change of the range lays the chart out anew, which costs far more than
// replacing its points.
void SetRange(QValueAxis* Axis, const TRange& Range) {
    if (Axis->min() != Range.From || Axis->max() != Range.To) {
        Axis->setRange(Range.From, Range.To);
    }
    if (Axis->tickCount() != Range.Ticks) {
        Axis->setTickCount(Range.Ticks);
    }
}

}  // namespace

TMeasurementsWindow::TMeasurementsWindow(TForm1* Visualizer, double SampleInterval, TClock Clock)
    : QWidget(nullptr), Layout(new Ui::TMeasurementsWindow), Clock(std::move(Clock)) {
    Layout->setupUi(this);
    // Without "this->" the name would mean the parameter, which has been moved from. The timer
    // must be started before the clock is first read.
    if (!this->Clock) {
        SystemClock.start();
        this->Clock = [this] { return static_cast<double>(SystemClock.nsecsElapsed()) / 1e9; };
    }
    // Made only now that the clock is settled, because the log takes its starting time from it.
    Samples = std::make_unique<TMeasurementLog>(this->Clock(), SampleInterval);
    ChooseCsvFile = [this] { return AskForCsvFile(); };

    Charts[0] = MakeChart(QStringLiteral("Energy"), QStringLiteral("Energy"));
    Charts[1] = MakeChart(QStringLiteral("Total momentum"), QStringLiteral("Momentum"));
    Charts[2] = MakeChart(QStringLiteral("Contacts per second"), QStringLiteral("Contacts/s"));
    Lines[static_cast<int>(TSeries::Kinetic)] = AddSeries(Charts[0], QStringLiteral("Kinetic"));
    Lines[static_cast<int>(TSeries::Potential)] = AddSeries(Charts[0], QStringLiteral("Potential"));
    Lines[static_cast<int>(TSeries::Total)] = AddSeries(Charts[0], QStringLiteral("Sum"));
    Lines[static_cast<int>(TSeries::MomentumX)] = AddSeries(Charts[1], QStringLiteral("On x"));
    Lines[static_cast<int>(TSeries::MomentumY)] = AddSeries(Charts[1], QStringLiteral("On y"));
    Lines[static_cast<int>(TSeries::Contacts)] =
        AddSeries(Charts[2], QStringLiteral("Between balls"));
    ShowChart(Layout->EnergyChart, Charts[0]);
    ShowChart(Layout->MomentumChart, Charts[1]);
    ShowChart(Layout->ContactsChart, Charts[2]);
    for (QChartView* View : {Layout->EnergyChart, Layout->MomentumChart, Layout->ContactsChart}) {
        View->setRenderHint(QPainter::Antialiasing, false);
    }

    Layout->BallTable->setModel(&Balls);
    Layout->BallTable->sortByColumn(TBallTableModel::PlaceColumn, Qt::AscendingOrder);
    Layout->BallTable->verticalHeader()->hide();
    Layout->BallTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Layout->BallTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Some columns as wide as their titles, so that every title has room.
    QHeaderView* Titles = Layout->BallTable->horizontalHeader();
    // Comes after the stretch mode set for all columns, which would otherwise override these.
    for (const int Narrow :
         {TBallTableModel::PlaceColumn, TBallTableModel::ColourColumn,
          TBallTableModel::PolygonsColumn, TBallTableModel::KineticEnergyColumn}) {
        Titles->setSectionResizeMode(Narrow, QHeaderView::Fixed);
        Titles->resizeSection(Narrow, Titles->sectionSizeHint(Narrow));
    }
    // The link can ask for a new table through this callback; while the window is hidden the
    // request is dropped, and Refresh catches up later.
    BallsLink = new TBallTableLink(Layout->BallTable, &Balls, Visualizer, [this] {
        if (isVisible()) {
            RefreshTable();
        }
    });

    Layout->Timeline->Attach(Visualizer);
    History::InstallUndoKeys(this);

    // Does not ask whether the window is visible, so that the log has no gap when it is opened
    // again. With this window as the receiver, Qt ends the connection when it is destroyed.
    connect(Visualizer, &TForm1::WorldAdvanced, this,
            [this] { Shell::Guarded([this] { FrameDone(); }); });
    connect(Layout->ExportButton, &QPushButton::clicked, this,
            [this] { Shell::Guarded([this] { ExportCsv(); }); });
    RefreshTimer.setInterval(RefreshIntervalMs);
    connect(&RefreshTimer, &QTimer::timeout, this, [this] {
        Shell::Guarded([this] {
            if (isVisible()) {
                Refresh();
            }
        });
    });
    RefreshTimer.start();
}

TMeasurementsWindow::~TMeasurementsWindow() {
    // Frees only the structure of pointers; the widgets are children of this window and go with
    // it.
    delete Layout;
}

void TMeasurementsWindow::FrameDone() {
    // Read once, so that the log and the gas view put the frame at the same time.
    const double Now = Clock();
    Samples->FrameDone(Now);
    Layout->Gas->FrameDone(Now);
}

void TMeasurementsWindow::Refresh() {
    RefreshCharts();
    RefreshTable();
    Layout->Timeline->Refresh();
    // The balls are measured for the gas view only while it is the current page.
    if (Layout->Views->currentWidget() == Layout->Gas) {
        Layout->Gas->Refresh();
    }
}

Timeline::TTimelineBar* TMeasurementsWindow::TimelineBar() const {
    return Layout->Timeline;
}

TGasView* TMeasurementsWindow::GasView() const {
    return Layout->Gas;
}

void TMeasurementsWindow::ShowGas() {
    Layout->Views->setCurrentWidget(Layout->Gas);
    // Refreshed at once, since the page may have been left out of earlier refreshes.
    Layout->Gas->Refresh();
}

// The points lie at their time before the latest sample, on an axis that stays put.
void TMeasurementsWindow::RefreshCharts() {
    const auto& Kept = Samples->Samples();
    // With samples at 12 and 12.5 seconds, the points lie at -0.5 and 0.
    const double Latest = Kept.empty() ? 0 : Kept.back().Time;
    // Starting from the infinities lets the first finite value set both limits. Series on one
    // chart share them, so the range fits all its lines.
    double Lowest[3] = {INFINITY, INFINITY, INFINITY};
    double Highest[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int Series = 0; Series < static_cast<int>(TSeries::Count); ++Series) {
        const int Chart = ChartOf(static_cast<TSeries>(Series));
        QList<QPointF> Points;
        Points.reserve(static_cast<qsizetype>(Kept.size()));
        for (const TSample& Sample : Kept) {
            const double Value = SampleValue(Sample, static_cast<TSeries>(Series));
            // One infinite or NaN value would spoil the range of the whole chart, so it is left
            // out of the line and the limits alike.
            if (std::isfinite(Value)) {
                Points.append(QPointF(Sample.Time - Latest, Value));
                Lowest[Chart] = std::min(Lowest[Chart], Value);
                Highest[Chart] = std::max(Highest[Chart], Value);
            }
        }
        Lines[Series]->replace(Points);
    }
    for (int Chart = 0; Chart < 3; ++Chart) {
        SetRange(ValueAxis(Charts[Chart], Qt::Vertical), RoundRange(Lowest[Chart], Highest[Chart]));
    }
}

void TMeasurementsWindow::RefreshTable() {
    QTableView* Table = Layout->BallTable;
    const int First = Table->rowAt(0);
    int Last = Table->rowAt(Table->viewport()->height() - 1);
    // rowAt gives -1 where no row lies, as when the rows end above the bottom of the view; the
    // last row of the model then closes the range.
    if (Last < 0) {
        Last = Balls.rowCount() - 1;
    }
    // The link can hold the rows as they are for now, and is told once they have been renewed. The
    // labels below are updated either way.
    if (BallsLink->RowsMayChange()) {
        Balls.Refresh(First < 0 ? 0 : First, Last);
        BallsLink->RowsRefreshed();
    }
    Layout->BallCountLabel->setText(
        QStringLiteral("Balls: %1").arg(Shell::IntToText(Balls.rowCount())));
    Layout->ModelLabel->setText(
        QStringLiteral("Collisions: %1")
            .arg(QString::fromStdString(BallEngine::ModelName(BallEngine::CollisionModel))));
}

QList<QPointF> TMeasurementsWindow::ShownPoints(TSeries Series) const {
    return Lines[static_cast<int>(Series)]->points();
}

QString TMeasurementsWindow::AskForCsvFile() {
    return Shell::FileOnDisk(QFileDialog::getSaveFileName(
        this, QStringLiteral("Export CSV"), QStringLiteral("measurements.csv"),
        QStringLiteral("CSV files (*.csv);;All files (*)")));
}

// The charts are brought up to date first, so that the file holds what they show.
void TMeasurementsWindow::ExportCsv() {
    const QString Path = ChooseCsvFile();
    if (Path.isEmpty()) {
        return;
    }
    // Comes after the choice of a file, because samples can be added while the dialog is open.
    RefreshCharts();
    try {
        // Writes every kept sample, including values that are not finite and that the charts leave
        // out.
        SaveSeriesCsv(Path, Samples->Samples());
    } catch (const ECsvWriteError& Error) {
        // Only a failed write is reported here; other exceptions pass on to the caller, which for
        // the button is Shell::Guarded.
        Shell::ReportError(QString::fromStdString(Error.what()));
    }
}

}  // namespace Measurements
