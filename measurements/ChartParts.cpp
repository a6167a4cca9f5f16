/*
 * Makes and joins the parts of a chart. Axes have to be added before the series, since AddSeries
 * attaches a series only to the axes the chart has at that moment.
 */
#include "ChartParts.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

namespace Measurements {

QChart* MakeLocalChart(const QString& Title) {
    auto* Chart = new QChart();
    Chart->setTitle(Title);
    Chart->setLocalizeNumbers(true);
    QLocale Numbers = QLocale::system();
    // Digits are not grouped: 12345 stays 12345, without a separator after the 12.
    Numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    Chart->setLocale(Numbers);
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->setMargins(QMargins(4, 4, 4, 4));
    return Chart;
}

QValueAxis* AddAxis(QChart* Chart, Qt::Alignment Side, const QString& Title,
                    const QString& Format) {
    auto* Axis = new QValueAxis(Chart);
    Axis->setTitleText(Title);
    Axis->setLabelFormat(Format);
    Chart->addAxis(Axis, Side);
    return Axis;
}

QLineSeries* AddSeries(QChart* Chart, const QString& Name) {
    auto* Series = new QLineSeries(Chart);
    Series->setName(Name);
    // The series must belong to the chart before it can be attached to the chart's axes.
    Chart->addSeries(Series);
    for (QAbstractAxis* Axis : Chart->axes()) {
        Series->attachAxis(Axis);
    }
    return Series;
}

void ShowChart(QChartView* View, QChart* Chart) {
    QChart* Empty = View->chart();
    View->setChart(Chart);
    delete Empty;
}

}  // namespace Measurements
