#include "MeasurementsWindow.h"

#include <QChart>
#include <QFileDialog>
#include <QHeaderView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "SeriesCsv.h"
#include "Shell.h"
#include "Unit1.h"
#include "ui_MeasurementsWindow.h"

namespace Measurements {

namespace {

double Seconds(const QElapsedTimer& Clock) {
    return static_cast<double>(Clock.nsecsElapsed()) / 1e9;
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

QValueAxis* AddAxis(QChart* Chart, Qt::Alignment Side, const QString& Title) {
    auto* Axis = new QValueAxis(Chart);
    Axis->setTitleText(Title);
    Axis->setLabelFormat(QStringLiteral("%.6g"));
    Chart->addAxis(Axis, Side);
    return Axis;
}

QChart* MakeChart(const QString& Title, const QString& ValueTitle) {
    auto* Chart = new QChart();
    Chart->setTitle(Title);
    Chart->setLocalizeNumbers(true);
    QLocale Numbers = QLocale::system();
    Numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    Chart->setLocale(Numbers);
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->setMargins(QMargins(4, 4, 4, 4));
    AddAxis(Chart, Qt::AlignBottom, QStringLiteral("Time (s)"))->setRange(0, 60);
    AddAxis(Chart, Qt::AlignLeft, ValueTitle)->setRange(-1, 1);
    return Chart;
}

QLineSeries* AddSeries(QChart* Chart, const QString& Name) {
    auto* Series = new QLineSeries(Chart);
    Series->setName(Name);
    Chart->addSeries(Series);
    for (QAbstractAxis* Axis : Chart->axes()) {
        Series->attachAxis(Axis);
    }
    return Series;
}

QValueAxis* ValueAxis(QChart* Chart, Qt::Orientation Orientation) {
    return static_cast<QValueAxis*>(Chart->axes(Orientation).front());
}

// The value range of a chart's lines. A flat line keeps a span of a fifth of its size,
// so that rounding in the last digits does not show as motion.
void FitValueAxis(QChart* Chart) {
    double Lowest = INFINITY;
    double Highest = -INFINITY;
    for (QAbstractSeries* Series : Chart->series()) {
        for (const QPointF& Point : static_cast<QLineSeries*>(Series)->points()) {
            Lowest = std::min(Lowest, Point.y());
            Highest = std::max(Highest, Point.y());
        }
    }
    if (Lowest > Highest) {
        Lowest = -1;
        Highest = 1;
    }
    const double Size = std::max(std::abs(Lowest), std::abs(Highest));
    const double Span = std::max({Highest - Lowest, 0.2 * Size, 1e-6});
    const double Middle = Lowest / 2 + Highest / 2;
    QValueAxis* Axis = ValueAxis(Chart, Qt::Vertical);
    Axis->setRange(Middle - 0.55 * Span, Middle + 0.55 * Span);
    Axis->applyNiceNumbers();  // round tick values, the range widened to them
}

}  // namespace

TMeasurementsWindow::TMeasurementsWindow(TForm1* Visualizer, double SampleInterval)
    : QWidget(nullptr), Layout(new Ui::TMeasurementsWindow) {
    Layout->setupUi(this);
    Clock.start();
    Samples = std::make_unique<TMeasurementLog>(Seconds(Clock), SampleInterval);
    ChooseCsvFile = [this] { return AskForCsvFile(); };

    Charts[0] = MakeChart(QStringLiteral("Energy"), QStringLiteral("Energy"));
    Charts[1] = MakeChart(QStringLiteral("Total momentum"), QStringLiteral("Momentum"));
    Charts[2] = MakeChart(QStringLiteral("Contacts per second"), QStringLiteral("Contacts/s"));
    Lines[static_cast<int>(TSeries::Kinetic)] = AddSeries(Charts[0], QStringLiteral("Kinetic"));
    Lines[static_cast<int>(TSeries::Potential)] = AddSeries(Charts[0], QStringLiteral("Potential"));
    Lines[static_cast<int>(TSeries::Total)] = AddSeries(Charts[0], QStringLiteral("Sum"));
    Lines[static_cast<int>(TSeries::MomentumX)] = AddSeries(Charts[1], QStringLiteral("On x"));
    Lines[static_cast<int>(TSeries::MomentumY)] = AddSeries(Charts[1], QStringLiteral("On y"));
    Lines[static_cast<int>(TSeries::Contacts)] = AddSeries(Charts[2], QStringLiteral("Contacts"));
    Charts[2]->legend()->hide();
    Layout->EnergyChart->setChart(Charts[0]);
    Layout->MomentumChart->setChart(Charts[1]);
    Layout->ContactsChart->setChart(Charts[2]);
    for (QChartView* View : {Layout->EnergyChart, Layout->MomentumChart, Layout->ContactsChart}) {
        View->setRenderHint(QPainter::Antialiasing);
    }

    Layout->BallTable->setModel(&Balls);
    Layout->BallTable->sortByColumn(TBallTableModel::PlaceColumn, Qt::AscendingOrder);
    Layout->BallTable->verticalHeader()->hide();
    Layout->BallTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    Layout->BallTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Layout->Splitter->setSizes({430, 270});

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
    delete Layout;
}

void TMeasurementsWindow::FrameDone() {
    Samples->FrameDone(Seconds(Clock));
}

void TMeasurementsWindow::Refresh() {
    RefreshCharts();
    RefreshTable();
}

void TMeasurementsWindow::RefreshCharts() {
    const auto& Kept = Samples->Samples();
    for (int Series = 0; Series < static_cast<int>(TSeries::Count); ++Series) {
        QList<QPointF> Points;
        Points.reserve(static_cast<qsizetype>(Kept.size()));
        for (const TSample& Sample : Kept) {
            const double Value = SampleValue(Sample, static_cast<TSeries>(Series));
            if (std::isfinite(Value)) {
                Points.append(QPointF(Sample.Time, Value));
            }
        }
        Lines[Series]->replace(Points);
    }
    const double Latest = Kept.empty() ? 0 : Kept.back().Time;
    const double From = std::max(0.0, Latest - TMeasurementLog::KeptSeconds);
    for (QChart* Chart : Charts) {
        ValueAxis(Chart, Qt::Horizontal)->setRange(From, From + TMeasurementLog::KeptSeconds);
        FitValueAxis(Chart);
    }
}

void TMeasurementsWindow::RefreshTable() {
    QTableView* Table = Layout->BallTable;
    const int First = Table->rowAt(0);
    int Last = Table->rowAt(Table->viewport()->height() - 1);
    if (Last < 0) {
        Last = Balls.rowCount() - 1;
    }
    Balls.Refresh(First < 0 ? 0 : First, Last);
    Layout->BallCountLabel->setText(
        QStringLiteral("Balls: %1").arg(Shell::IntToText(Balls.rowCount())));
}

QList<QPointF> TMeasurementsWindow::ShownPoints(TSeries Series) const {
    return Lines[static_cast<int>(Series)]->points();
}

QString TMeasurementsWindow::AskForCsvFile() {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                        QStringLiteral("measurements.csv"),
                                        QStringLiteral("CSV files (*.csv);;All files (*)"));
}

// The charts are brought up to date first, so that the file holds what they show.
void TMeasurementsWindow::ExportCsv() {
    const QString Path = ChooseCsvFile();
    if (Path.isEmpty()) {
        return;
    }
    RefreshCharts();
    try {
        SaveSeriesCsv(Path, Samples->Samples());
    } catch (const ECsvWriteError& Error) {
        Shell::ReportError(QString::fromStdString(Error.what()));
    }
}

}  // namespace Measurements
