// The pieces the Measurements window's charts are made of: a chart in the user's number
// format, value axes, line series on every axis, and the hand-over of a chart to its view.
#pragma once

#include <QString>
#include <Qt>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace Measurements {

// A chart with its title, its numbers in the user's format, the legend below.
QChart* MakeLocalChart(const QString& Title);

// A value axis on Side with its title; labels in printf's Format ("%.6g").
QValueAxis* AddAxis(QChart* Chart, Qt::Alignment Side, const QString& Title, const QString& Format);

// A line series named Name, on every axis the chart has.
QLineSeries* AddSeries(QChart* Chart, const QString& Name);

// A chart view comes with an empty chart of its own, which it gives up, without deleting
// it, when it is given another.
void ShowChart(QChartView* View, QChart* Chart);

}  // namespace Measurements
