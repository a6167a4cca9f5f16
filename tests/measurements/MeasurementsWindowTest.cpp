// The Measurements window beside the two windows of the program: F2 in either window
// opens and closes it, its table follows the list, its export writes the series its
// charts show, and nothing it does changes the simulation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <charconv>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BallEngine.h"
#include "GasView.h"
#include "MeasurementsSwitch.h"
#include "MeasurementsWindow.h"
#include "PostedEvents.h"
#include "SeriesCsv.h"
#include "Shell.h"
#include "Timeline.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldState.h"

namespace {

using Measurements::TMeasurementsWindow;
using Measurements::TSeries;

void ResetWorld() {
    BallEngine::RestoreStartState();
}

// A crowded scene that collides often, the same every time.
void MakeScene(int Balls) {
    ResetWorld();
    std::mt19937_64 Draw(2026);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int Ball = 0; Ball < Balls; ++Ball) {
        BallEngine::AddBall(12, 0.05 + 0.2 * Unit(Draw), 0.5 + 2 * Unit(Draw), Unit(Draw),
                            Unit(Draw), Unit(Draw), 9 * Unit(Draw) - 4.5, 9 * Unit(Draw) - 4.5,
                            0.1 * Unit(Draw) - 0.05, 0.1 * Unit(Draw) - 0.05);
    }
}

// A clock for the window that advances a millisecond at each reading: the series then
// hold every frame's sample however long the frames take on a busy machine.
TMeasurementsWindow::TClock StepClock() {
    return [Now = 0.0]() mutable { return Now += 1e-3; };
}

// The bits of every ball's state, newest first.
std::vector<unsigned char> StateBits() {
    std::vector<unsigned char> Bits;
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        const double Values[] = {Ball->TimeStep, Ball->Radius, Ball->Weight, Ball->X,
                                 Ball->Y,        Ball->SpeedX, Ball->SpeedY};
        const auto* Bytes = reinterpret_cast<const unsigned char*>(Values);
        Bits.insert(Bits.end(), Bytes, Bytes + sizeof Values);
    }
    return Bits;
}

class MeasurementsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        Shell::Initialize();
        ResetWorld();
        Form1 = new TForm1();
        Form2 = new TForm2();
        Switch = std::make_unique<Measurements::TMeasurementsSwitch>(
            Form1, std::initializer_list<QWidget*>{Form1, Form2});
        Form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form2));
    }

    void TearDown() override {
        QCoreApplication::processEvents();
        Switch.reset();
        delete Form2;
        Form2 = nullptr;
        delete Form1;
        Form1 = nullptr;
        BallEngine::ClearBalls();
    }

    // F2 as the window system delivers it to the active window.
    static void PressF2In(QWidget* Window) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window->windowHandle(), Qt::Key_F2);
        QCoreApplication::processEvents();
    }

    bool MeasurementsShown() const {
        return Switch->Window() != nullptr && Switch->Window()->isVisible();
    }

    std::unique_ptr<Measurements::TMeasurementsSwitch> Switch;
};

TEST_F(MeasurementsWindowTest, F2InEitherWindowOpensAndClosesIt) {
    EXPECT_EQ(Switch->Window(), nullptr) << "made before the first F2";
    PressF2In(Form1);
    ASSERT_TRUE(MeasurementsShown());
    EXPECT_EQ(Switch->Window()->windowTitle(), "Measurements");
    TMeasurementsWindow* Made = Switch->Window();

    PressF2In(Form2);
    EXPECT_FALSE(MeasurementsShown());
    PressF2In(Form2);
    EXPECT_TRUE(MeasurementsShown());
    PressF2In(Switch->Window());  // in the Measurements window itself
    EXPECT_FALSE(MeasurementsShown());
    PressF2In(Form1);
    EXPECT_TRUE(MeasurementsShown());
    EXPECT_EQ(Switch->Window(), Made) << "one window, kept between openings";

    // Its close box hides it; the other two windows stay, and F2 brings it back.
    Switch->Window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !MeasurementsShown(); }));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_TRUE(Form2->isVisible());
    PressF2In(Form1);
    EXPECT_TRUE(MeasurementsShown());
}

TEST_F(MeasurementsWindowTest, TheTableHasARowForEveryBall) {
    Form1->Timer1->SetEnabled(false);
    PressF2In(Form1);
    ASSERT_TRUE(MeasurementsShown());
    auto* Table = Switch->Window()->findChild<QTableView*>();
    ASSERT_NE(Table, nullptr);
    const auto RowsAre = [&](int Rows) {
        return QTest::qWaitFor([&] { return Table->model()->rowCount() == Rows; }, 5000);
    };
    EXPECT_TRUE(RowsAre(0));

    MakeScene(300);
    EXPECT_TRUE(RowsAre(BallEngine::BallCount()));
    QTest::mouseClick(Form2->Button10, Qt::LeftButton);  // removes the newest
    EXPECT_TRUE(RowsAre(299));
    QTest::mouseClick(Form2->Button2, Qt::LeftButton);  // "Create"
    EXPECT_TRUE(RowsAre(300));
    EXPECT_EQ(Table->model()->index(0, 0).data().toString(), "1");
    QTest::mouseClick(Form2->Button5, Qt::LeftButton);  // "Clear"
    EXPECT_TRUE(RowsAre(0));
}

// 500 frames with the Measurements window open, sampling after every frame and
// refreshing its table and charts, against the same frames with no window at all.
TEST_F(MeasurementsWindowTest, AnOpenWindowChangesNothingInTheSimulation) {
    constexpr int Frames = 500;
    Form1->Timer1->SetEnabled(false);
    const auto RunFrames = [](TMeasurementsWindow* Window) {
        for (int Frame = 0; Frame < Frames; ++Frame) {
            Form1->Render();
            if (Window != nullptr && Frame % 10 == 0) {
                Window->Refresh();
                QCoreApplication::processEvents();
            }
        }
    };

    MakeScene(120);
    RunFrames(nullptr);
    const std::vector<unsigned char> Closed = StateBits();
    const std::int32_t ClosedContacts = BallEngine::CollisionCount;
    ASSERT_GT(ClosedContacts, 1000) << "a scene with few contacts proves little";

    MakeScene(120);
    PressF2In(Form1);
    ASSERT_TRUE(MeasurementsShown());
    TMeasurementsWindow EveryFrame(Form1, 0.0, StepClock());
    EveryFrame.show();
    RunFrames(&EveryFrame);
    EXPECT_TRUE(StateBits() == Closed) << "the balls differ";
    EXPECT_EQ(BallEngine::CollisionCount, ClosedContacts);
    EXPECT_EQ(EveryFrame.Log().Samples().size(), static_cast<std::size_t>(Frames));
    EXPECT_EQ(EveryFrame.BallTable().rowCount(), 120);
}

// The gas view, opened by a click on its tab, shows the speeds of a realistic gas beside
// the distribution of its temperature and the pressures once the gauge has two readings;
// and the world runs exactly as with the window closed.
TEST_F(MeasurementsWindowTest, TheGasViewShowsTheSpeedsAndChangesNothingInTheSimulation) {
    constexpr int Frames = 150;
    Form1->Timer1->SetEnabled(false);
    const auto MakeGas = [] {
        ResetWorld();
        BallEngine::CollisionModel = BallEngine::TCollisionModel::Realistic;
        BallEngine::WallRestitution[BallEngine::BottomWall] = 1.2;
        std::mt19937_64 Draw(2027);
        std::uniform_real_distribution<double> Unit(0, 1);
        for (int Ball = 0; Ball < 120; ++Ball) {
            BallEngine::AddBall(8, 0.08, 1, 0.5, 0.5, 1, 9 * Unit(Draw) - 4.5, 9 * Unit(Draw) - 4.5,
                                0.4 * Unit(Draw) - 0.2, 0.4 * Unit(Draw) - 0.2);
        }
    };
    MakeGas();
    for (int Frame = 0; Frame < Frames; ++Frame) {
        Form1->Render();
    }
    const std::vector<unsigned char> Closed = StateBits();
    const std::int32_t ClosedContacts = BallEngine::CollisionCount;
    ASSERT_GT(ClosedContacts, 100);

    MakeGas();
    double Now = 0;  // the frames take their time on this clock
    TMeasurementsWindow Shown(Form1, TMeasurementsWindow::DefaultSampleInterval,
                              [&Now] { return Now; });
    TMeasurementsWindow* Window = &Shown;
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
    auto* Tabs = Window->findChild<QTabWidget*>("Views");
    ASSERT_NE(Tabs, nullptr);
    QTabBar* Bar = Tabs->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, {}, Bar->tabRect(1).center());
    ASSERT_EQ(Tabs->currentWidget(), Window->GasView());
    for (int Frame = 0; Frame < Frames; ++Frame) {
        Now += 0.025;
        Form1->Render();
        if (Frame % 10 == 0) {
            Window->Refresh();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_TRUE(StateBits() == Closed) << "the balls differ";
    EXPECT_EQ(BallEngine::CollisionCount, ClosedContacts);

    Window->Refresh();
    const Measurements::TGasView& Gas = *Window->GasView();
    EXPECT_EQ(Gas.Gas().Balls, 120);
    EXPECT_EQ(Gas.Histogram()->count(), 2 * Measurements::TGasView::Bins);
    EXPECT_GT(Gas.Distribution()->count(), 10);
    auto* Temperature = Window->findChild<QLabel*>("TemperatureLabel");
    EXPECT_EQ(Temperature->text(), Shell::RealToText(Shell::TextToReal(Temperature->text())));
    EXPECT_GT(Gas.Gauge().Pressure(BallEngine::BottomWall), 0);
    EXPECT_NE(Window->findChild<QLabel*>("BottomPressureLabel")->text(), "NAN");
    EXPECT_NE(Window->findChild<QLabel*>("RatioLabel")->text(), "NAN");
}

std::vector<std::vector<double>> ReadCsv(const QString& Path, std::string& Header) {
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    std::istringstream Lines(File.readAll().toStdString());
    std::getline(Lines, Header);
    std::vector<std::vector<double>> Rows;
    for (std::string Line; std::getline(Lines, Line);) {
        std::vector<double>& Row = Rows.emplace_back();
        for (const char* Cell = Line.data(); Cell <= Line.data() + Line.size(); ++Cell) {
            double Value = 0;
            const auto Read = std::from_chars(Cell, Line.data() + Line.size(), Value);
            EXPECT_EQ(Read.ec, std::errc()) << Line;
            Row.push_back(Value);
            Cell = Read.ptr;
        }
    }
    return Rows;
}

// Runs Action and answers the error box it opens, from a timer, since the box runs an
// event loop of its own; gives the box's text.
QString ErrorBoxAfter(const std::function<void()>& Action) {
    QString Text;
    QTimer Watch;
    Watch.setInterval(10);
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box != nullptr && Box->isVisible()) {
            Text = Box->text();
            Box->button(QMessageBox::Ok)->click();
        }
    });
    Watch.start();
    Action();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Text.isEmpty(); }, 5000)) << "no error box";
    return Text;
}

TEST_F(MeasurementsWindowTest, TheExportReadsBackToTheSeriesShown) {
    Form1->Timer1->SetEnabled(false);
    MakeScene(80);
    BallEngine::SetGravity(3);
    TMeasurementsWindow Window(Form1, 0.0, StepClock());
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    for (int Frame = 0; Frame < 40; ++Frame) {
        Form1->Render();
    }
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath("series.csv");
    Window.ChooseCsvFile = [&] { return Path; };
    QTest::mouseClick(Window.findChild<QPushButton*>("ExportButton"), Qt::LeftButton);
    // On a slow machine the frames above may be long, and input given after a long frame
    // waits until the event loop delivers it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Path); }));

    std::string Header;
    const auto Rows = ReadCsv(Path, Header);
    EXPECT_EQ(Header, Measurements::CsvHeader);
    const TSeries Columns[] = {TSeries::Kinetic,   TSeries::Potential, TSeries::Total,
                               TSeries::MomentumX, TSeries::MomentumY, TSeries::Contacts};
    for (std::size_t Column = 0; Column < std::size(Columns); ++Column) {
        const QList<QPointF> Shown = Window.ShownPoints(Columns[Column]);
        ASSERT_EQ(Rows.size(), static_cast<std::size_t>(Shown.size())) << Column;
        for (std::size_t Row = 0; Row < Rows.size(); ++Row) {
            ASSERT_EQ(Rows[Row].size(), 7u);
            // The charts place a sample at its time before the latest.
            EXPECT_EQ(Rows[Row][0] - Rows.back()[0], Shown[Row].x());
            EXPECT_EQ(Rows[Row][Column + 1], Shown[Row].y()) << "row " << Row;
        }
    }
    EXPECT_EQ(Rows.size(), 40u);
    EXPECT_GT(Rows.back()[6], 0) << "the scene has contacts";
}

TEST_F(MeasurementsWindowTest, AnExportThatFailsNamesTheFileInTheErrorBox) {
    TMeasurementsWindow Window(Form1, 0.0);
    Window.show();
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath("gone/series.csv");
    Window.ChooseCsvFile = [&] { return Path; };
    const QString Text = ErrorBoxAfter(
        [&] { QTest::mouseClick(Window.findChild<QPushButton*>("ExportButton"), Qt::LeftButton); });
    EXPECT_TRUE(Text.contains(Path)) << Text.toStdString();
    EXPECT_TRUE(Window.isVisible());

    // Cancelling the dialog writes nothing and says nothing.
    Window.ChooseCsvFile = [] { return QString(); };
    QTest::mouseClick(Window.findChild<QPushButton*>("ExportButton"), Qt::LeftButton);
    ASSERT_TRUE(PostedEventsHandled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QDir(Folder.path()).isEmpty());
}

// The trajectories of the recorded frames from the button: a row for every ball of the
// last frame recorded, and the world as it was.
TEST_F(MeasurementsWindowTest, TheTrajectoriesButtonWritesTheRecordedFrames) {
    Form1->Timer1->SetEnabled(false);
    MakeScene(25);
    TMeasurementsWindow Window(Form1, 0.0);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    for (int Frame = 0; Frame < 10; ++Frame) {
        Form1->Render();
    }
    const History::TWorldState Live = History::TWorldState::Capture();
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath("trajectories.csv");
    Window.ChooseTrajectoriesFile = [&] { return Path; };
    auto* Button = Window.findChild<QPushButton*>("TrajectoriesButton");
    ASSERT_TRUE(Button->isEnabled());
    QTest::mouseClick(Button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(Path); }));

    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QList<QByteArray> Lines = File.readAll().split('\n');
    ASSERT_GT(Lines.size(), 26);
    EXPECT_EQ(Lines.first(), "frame,ball,x,y,speed_x,speed_y");
    const QByteArray Last = QByteArray::number(History::ProgramHistory().Last());
    int LastFrameRows = 0;
    for (const QByteArray& Line : Lines) {
        LastFrameRows += Line.startsWith(Last + ',') ? 1 : 0;
    }
    EXPECT_EQ(LastFrameRows, 25);
    EXPECT_TRUE(History::TWorldState::Capture() == Live);
}

// With losses 1, no gravity and no wall in reach, the mass-weighted exchange keeps the
// total momentum through the collisions.
TEST_F(MeasurementsWindowTest, MomentumStaysFlatThroughCollisions) {
    Form1->Timer1->SetEnabled(false);
    ResetWorld();
    BallEngine::SetGravity(0);
    std::mt19937_64 Draw(11);
    std::uniform_real_distribution<double> Unit(0, 1);
    for (int Ball = 0; Ball < 40; ++Ball) {
        BallEngine::AddBall(12, 0.15, 0.5 + 3 * Unit(Draw), 1, 1, 1, 3 * Unit(Draw) - 1.5,
                            3 * Unit(Draw) - 1.5, 0.004 * Unit(Draw) - 0.002,
                            0.004 * Unit(Draw) - 0.002);
    }
    TMeasurementsWindow Window(Form1, 0.0, StepClock());
    for (int Frame = 0; Frame < 200; ++Frame) {
        Form1->Render();
    }
    ASSERT_GT(BallEngine::CollisionCount, 50);
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        ASSERT_LT(std::abs(Ball->X) + Ball->Radius, 5) << "a ball reached a wall";
        ASSERT_LT(std::abs(Ball->Y) + Ball->Radius, 5) << "a ball reached a wall";
    }
    Window.Refresh();
    for (TSeries Series : {TSeries::MomentumX, TSeries::MomentumY}) {
        const QList<QPointF> Points = Window.ShownPoints(Series);
        ASSERT_EQ(Points.size(), 200);
        for (const QPointF& Point : Points) {
            EXPECT_NEAR(Point.y(), Points.front().y(), 1e-12);
        }
    }
}

// A few hundred balls in motion, the window at its size: saved for a look.
TEST_F(MeasurementsWindowTest, AFewHundredBallsInTheWindow) {
    MakeScene(300);
    BallEngine::SetLosses(0.9);
    PressF2In(Form1);
    ASSERT_TRUE(MeasurementsShown());
    TMeasurementsWindow* Window = Switch->Window();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->Log().Samples().size() >= 40; }, 60000));
    // The table follows at the window's next refresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window->BallTable().rowCount() == 300; }, 60000));
    EXPECT_EQ(Window->BallTable().rowCount(), 300);
    QDir().mkpath("shots");
    Window->grab().save("shots/measurements.png");
}

}  // namespace
