/*
 * Shows the gas measurements in two stages that run at different rates. FrameDone counts frames
 * and now and then hands the wall tally to the pressure gauge, while Refresh measures the balls
 * once and then draws the chart and the labels from that single result. The order inside Refresh
 * matters, because both drawing methods read Measured and neither measures anew. The pressures
 * come from the gauge's own averages instead, so they depend on FrameDone having been called
 * regularly.
 */
#include "GasView.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ChartParts.h"
#include "Shell.h"
#include "ui_GasView.h"

namespace Measurements {

namespace {

// The histogram reaches this many times the most probable speed, sqrt(kT / m).
constexpr double TopInProbableSpeeds = 4;
constexpr int CurvePoints = 120;

// A reading with four significant digits, in the user's number format.
QString Reading(double Value) {
    // Values such as the NaN of a gauge without enough readings skip the rounding and keep the
    // shell's own text.
    if (!std::isfinite(Value)) {
        return Shell::RealToText(Value);
    }
    char Buffer[32];
    // Rounds by way of text: 1234.56 becomes "1235", which is read back as a number so that
    // RealToText can write it in the user's format.
    const auto End =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::general, 4).ptr;
    double Rounded = 0;
    std::from_chars(Buffer, End, Rounded);
    return Shell::RealToText(Rounded);
}

}  // namespace

TGasView::TGasView(QWidget* Parent) : QWidget(Parent), Layout(new Ui::TGasView) {
    Layout->setupUi(this);
    Chart = MakeLocalChart(QStringLiteral("Speeds"));
    Chart->legend()->setAlignment(Qt::AlignTop);
    const QString Format = QStringLiteral("%.3g");
    AddAxis(Chart, Qt::AlignBottom, QStringLiteral("Speed (units per step)"), Format)
        ->setRange(0, 1);
    AddAxis(Chart, Qt::AlignLeft, QStringLiteral("Share per unit of speed"), Format)
        ->setRange(0, 1);
    Measure = AddSeries(Chart, QStringLiteral("Measured"));
    Theory = AddSeries(Chart, QStringLiteral("Maxwell-Boltzmann at the measured temperature"));
    ShowChart(Layout->SpeedChart, Chart);
    Layout->SpeedChart->setRenderHint(QPainter::Antialiasing, true);
}

TGasView::~TGasView() {
    delete Layout;
}

void TGasView::FrameDone(double Now) {
    ++Frames;
    // LastReading starts at -1e300, so the first frame gives a reading at once. Frames counts the
    // frames between readings too, since the gauge's pressure is per step.
    if (Now - LastReading >= ReadingInterval) {
        Pressures.Read(Now, Frames);
        LastReading = Now;
    }
}

void TGasView::Refresh() {
    Measured = MeasureGas();
    RefreshChart();
    RefreshReadings();
}

void TGasView::RefreshChart() {
    QList<QPointF> Steps;
    QList<QPointF> Curve;
    double Top = 1;
    double Highest = 0;
    // Without balls or at temperature 0 there is no distribution to scale: both series become
    // empty and both axes run from 0 to 1.
    if (Measured.Balls > 0 && Measured.Temperature > 0) {
        // At temperature 4 and mean weight 1 this is 2, so the chart ends at 8 and each of the 30
        // bins is about 0.27 wide.
        const double Probable = std::sqrt(Measured.Temperature / Measured.MeanWeight);
        Top = TopInProbableSpeeds * Probable;
        const std::vector<double> Density = SpeedHistogram(Measured.Speeds, Top, Bins);
        const double Width = Top / Bins;
        for (int Bin = 0; Bin < Bins; ++Bin) {
            // Two points at one height draw a bin's flat top; the next bin starts at the same
            // speed, which draws the upright edge between them.
            Steps.append({Bin * Width, Density[Bin]});
            Steps.append({(Bin + 1) * Width, Density[Bin]});
            Highest = std::max(Highest, Density[Bin]);
        }
        for (int Point = 0; Point <= CurvePoints; ++Point) {
            const double Speed = Top * Point / CurvePoints;
            const double Value = SpeedDensity(Speed, Measured.MeanWeight, Measured.Temperature);
            Curve.append({Speed, Value});
            Highest = std::max(Highest, Value);
        }
    }
    Measure->replace(Steps);
    Theory->replace(Curve);
    // The casts rely on the constructor having given the chart one value axis in each direction.
    static_cast<QValueAxis*>(Chart->axes(Qt::Horizontal).front())->setRange(0, Top);
    static_cast<QValueAxis*>(Chart->axes(Qt::Vertical).front())
        ->setRange(0, Highest > 0 ? 1.1 * Highest : 1);
}

void TGasView::RefreshReadings() {
    using BallEngine::TWall;
    Layout->BallsLabel->setText(Shell::IntToText(Measured.Balls));
    Layout->TemperatureLabel->setText(Reading(Measured.Temperature));
    const std::pair<QLabel*, TWall> Walls[] = {
        {Layout->TopPressureLabel, BallEngine::TopWall},
        {Layout->BottomPressureLabel, BallEngine::BottomWall},
        {Layout->LeftPressureLabel, BallEngine::LeftWall},
        {Layout->RightPressureLabel, BallEngine::RightWall}};
    for (const auto& [Label, Wall] : Walls) {
        Label->setText(Reading(Pressures.Pressure(Wall)));
    }
    const double Pressure = Pressures.SidePressure();
    Layout->RatioLabel->setText(Reading(IdealGasRatio(Pressure, Measured)));
    Layout->CorrectedRatioLabel->setText(Reading(CorrectedGasRatio(Pressure, Measured)));
}

}  // namespace Measurements
