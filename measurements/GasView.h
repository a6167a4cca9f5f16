// The "Gas" view of the Measurements window: the histogram of the balls' speeds beside
// the Maxwell-Boltzmann distribution of the measured temperature, and the temperature,
// the pressure on each wall and the gas-law ratios. It only reads the engine.
#pragma once

#include <QWidget>

#include <cstdint>

#include "GasGauge.h"

class QChart;
class QLineSeries;

namespace Ui {
class TGasView;
}

namespace Measurements {

class TGasView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Bins = 30;
    static constexpr double ReadingInterval = 0.1;  // seconds between readings of the tally

    explicit TGasView(QWidget* Parent = nullptr);
    ~TGasView() override;

    // After one frame pass, at Now seconds on the window's clock.
    void FrameDone(double Now);
    // Brings the chart and the readings up to date.
    void Refresh();

    const TGas& Gas() const { return Measured; }
    const TPressureGauge& Gauge() const { return Pressures; }
    QLineSeries* Histogram() const { return Measure; }
    QLineSeries* Distribution() const { return Theory; }

private:
    void RefreshChart();
    void RefreshReadings();

    Ui::TGasView* Layout;
    QChart* Chart = nullptr;
    QLineSeries* Measure = nullptr;
    QLineSeries* Theory = nullptr;
    TGas Measured;
    TPressureGauge Pressures;
    std::int64_t Frames = 0;
    double LastReading = -1e300;
};

}  // namespace Measurements
