// The Measurements window: charts of the last minute of energy, momentum and contacts,
// sampled after the visualizer's frame passes, a table of every ball and the timeline of
// the world's history. It reads the engine; only its timeline moves the world, to a
// recorded frame, and its undo keys undo and redo changes as in every window. Closing it
// hides it; the program goes on.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "BallTableModel.h"
#include "MeasurementLog.h"

class TForm1;
class QChart;
class QLineSeries;
class QValueAxis;

namespace Ui {
class TMeasurementsWindow;
}

namespace Timeline {
class TTimelineBar;
}

namespace Measurements {

class TGasView;
class TBallTableLink;

// The series of the charts, in the order of the CSV's columns after the time.
enum class TSeries { Kinetic, Potential, Total, MomentumX, MomentumY, Contacts, Count };

class TMeasurementsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double DefaultSampleInterval = 0.1;  // seconds
    static constexpr int RefreshIntervalMs = 250;

    // Seconds on a steady clock; the system's unless another is given.
    using TClock = std::function<double()>;

    // Samples after every frame pass of Visualizer, from now on.
    explicit TMeasurementsWindow(TForm1* Visualizer, double SampleInterval = DefaultSampleInterval,
                                 TClock Clock = {});
    ~TMeasurementsWindow() override;

    // Brings the charts, the table and the ball count up to date (the refresh timer
    // does this while the window is shown).
    void Refresh();

    // Asks for a file and writes the series shown to it.
    void ExportCsv();
    // Asks where the CSV goes; an empty name cancels. A file dialog unless replaced.
    std::function<QString()> ChooseCsvFile;

    const TMeasurementLog& Log() const { return *Samples; }
    const TBallTableModel& BallTable() const { return Balls; }
    QList<QPointF> ShownPoints(TSeries Series) const;

    // The timeline below the table.
    Timeline::TTimelineBar* TimelineBar() const;

    // The "Gas" view, and showing it in place of the series.
    TGasView* GasView() const;
    void ShowGas();

private:
    void FrameDone();
    QString AskForCsvFile();
    void RefreshCharts();
    void RefreshTable();

    Ui::TMeasurementsWindow* Layout;
    QElapsedTimer SystemClock;
    TClock Clock;
    std::unique_ptr<TMeasurementLog> Samples;
    TBallTableModel Balls;
    TBallTableLink* BallsLink = nullptr;  // the table's selection and edits
    QTimer RefreshTimer;
    QLineSeries* Lines[static_cast<int>(TSeries::Count)] = {};
    QChart* Charts[3] = {};
};

}  // namespace Measurements
