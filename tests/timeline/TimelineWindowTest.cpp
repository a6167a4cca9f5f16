// The timeline as a user meets it: L shows the strip below the visualizer, a drag on the
// slider goes to a recorded frame (the world as it was first computed there, bit for bit,
// and the same image), the span and the marks follow the history, and the history's
// entries of the visualizer's menu do what their keys do.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

#include "BallEngine.h"
#include "ControlWindowFixture.h"
#include "HistoryEntries.h"
#include "LongFrame.h"
#include "MarkedSlider.h"
#include "MeasurementsSwitch.h"
#include "MeasurementsWindow.h"
#include "PhysicsSwitch.h"
#include "PhysicsWindow.h"
#include "StudyTools.h"
#include "Timeline.h"
#include "TimelineBar.h"
#include "TimelineStrip.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldUndo.h"
#include "Worlds.h"

namespace {

using History::TWorldState;
using Timeline::TMarkedSlider;
using Timeline::TTimelineBar;
using Timeline::TTimelineStrip;

History::TTimeline& Recorded() {
    return History::ProgramHistory();
}

// The windows as the program wires them, the frame timer stopped: frames come only when
// a test asks for them. A fresh history for each test.
class TimelineTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        Form1->Timer1->SetEnabled(false);
        History::UndoStack().clear();
        Recorded().SetBudget(0);
        Recorded().SetBudget(History::DefaultBudget);
        Start = Recorded().Frame();
        // No frame turns long on a slow machine, where the input after it would wait.
        LongFrame::Tuning.LongAfter = std::chrono::hours(1);
        Timeline::InstallHistoryEntries(Form1);
        Strip = Form1->findChild<TTimelineStrip*>();
        ASSERT_NE(Strip, nullptr);
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }
    void TearDown() override {
        LongFrame::Tuning = LongFrame::TTuning{};
        Recorded().SetSpacing(std::chrono::milliseconds(40));
        Recorded().SetBudget(History::DefaultBudget);
        History::UndoStack().clear();
        ControlWindowTest::TearDown();
    }

    // Frames computed one by one, the world after each kept by its frame number since the
    // test's start (the history counts the frames of the whole test program).
    void Run(int Count) {
        States.try_emplace(Now(), TWorldState::Capture());
        for (int Frame = 0; Frame < Count; ++Frame) {
            Form1->Render();
            States.insert_or_assign(Now(), TWorldState::Capture());
        }
    }
    std::int64_t Now() const { return Recorded().Frame() - Start; }
    QString FrameText(std::int64_t Frame) const {
        return QStringLiteral("Frame %1").arg(Start + Frame);
    }
    QString KeptText(std::int64_t First, std::int64_t Last) const {
        return QStringLiteral("kept: frames %1\u2013%2").arg(Start + First).arg(Start + Last);
    }
    // The view as a paused tick draws it.
    static QImage Image() {
        Form1->ShowRecordedFrame(Recorded().Frame());
        return Form1->grabFramebuffer();
    }

    void ShowStrip() {
        QTest::keyClick(Form1->windowHandle(), Qt::Key_L);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Strip));
        Strip->Bar()->Refresh();
    }
    TMarkedSlider* Slider() const { return Strip->Bar()->Slider(); }

    std::int64_t Start = 0;
    std::map<std::int64_t, TWorldState> States;
    TTimelineStrip* Strip = nullptr;
};

// The centre of the handle as the style draws it at Value, in the slider's pixels.
int HandleCentre(TMarkedSlider* Slider, int Value) {
    QStyleOptionSlider Option;
    Option.initFrom(Slider);
    Option.orientation = Qt::Horizontal;
    Option.minimum = Slider->minimum();
    Option.maximum = Slider->maximum();
    Option.sliderPosition = Value;
    Option.sliderValue = Value;
    return Slider->style()
        ->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, Slider)
        .center()
        .x();
}

// Where the slider's handle is at Value, in its window's pixels.
QPoint PointOf(TMarkedSlider* Slider, int Value) {
    return Slider->mapTo(Slider->window(),
                         QPoint(HandleCentre(Slider, Value), Slider->height() / 2));
}

// Takes the handle with the mouse and moves it over Values in turn, then lets it go.
void Drag(TMarkedSlider* Slider, std::initializer_list<int> Values) {
    QWindow* Window = Slider->window()->windowHandle();
    QTest::mousePress(Window, Qt::LeftButton, {}, PointOf(Slider, Slider->value()));
    ASSERT_TRUE(Slider->isSliderDown());
    QPoint At;
    for (const int Value : Values) {
        At = PointOf(Slider, Value);
        QTest::mouseMove(Window, At);
    }
    QTest::mouseRelease(Window, Qt::LeftButton, {}, At);
}

// The columns of the slider's image where an orange mark is drawn in its lower half.
std::vector<int> MarkedColumns(TMarkedSlider* Slider) {
    const QImage Picture = Slider->grab().toImage();
    std::vector<int> Columns;
    for (int X = 0; X < Picture.width(); ++X) {
        for (int Y = Picture.height() / 2; Y < Picture.height(); ++Y) {
            const QColor Colour = Picture.pixelColor(X, Y);
            if (Colour.red() > 200 && Colour.green() > 80 && Colour.green() < 160 &&
                Colour.blue() < 70) {
                Columns.push_back(X);
                break;
            }
        }
    }
    return Columns;
}

// A dense world with many contacts, so that a frame off by one shows.
void MakeWorld() {
    Worlds::AddBalls(Worlds::RandomBalls(40, 0.3, 0.6));
}

TEST_F(TimelineTest, ADragGoesToTheFrameAsFirstComputedAndForwardFromThereAsTheKeysGo) {
    MakeWorld();
    Run(37);
    const QImage At37 = Image();
    Run(83);
    ShowStrip();
    ASSERT_EQ(Slider()->maximum(), 120);
    EXPECT_EQ(Slider()->value(), 120);
    EXPECT_EQ(Strip->Bar()->FrameText(), FrameText(120));
    EXPECT_EQ(Strip->Bar()->KeptText(), KeptText(0, 120));

    Drag(Slider(), {100, 60, 37});
    EXPECT_TRUE(Form1->StudyTools->Paused()) << "the world pauses, as the keys want it";
    ASSERT_EQ(Now(), 37);
    EXPECT_TRUE(TWorldState::Capture() == States[37]);
    EXPECT_TRUE(Form1->grabFramebuffer() == At37) << "the image of the frame computed there";
    EXPECT_EQ(Strip->Bar()->FrameText(), FrameText(37));
    EXPECT_EQ(Slider()->maximum(), 120) << "the frames after it stay";

    // On from there with the keys, through the recorded frames.
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    for (int Step = 0; Step < 5; ++Step) {
        QTest::keyClick(Form1->windowHandle(), Qt::Key_Right);
    }
    ASSERT_EQ(Now(), 42);
    EXPECT_TRUE(TWorldState::Capture() == States[42]);
    Strip->Bar()->Refresh();
    EXPECT_EQ(Slider()->value(), 42);

    // A drag forward again, and a press on the groove, which puts the handle there.
    Drag(Slider(), {119});
    EXPECT_TRUE(TWorldState::Capture() == States[119]);
    QTest::mouseClick(Strip->windowHandle(), Qt::LeftButton, {}, PointOf(Slider(), 3));
    ASSERT_EQ(Now(), 3);
    EXPECT_TRUE(TWorldState::Capture() == States[3]);
    // The slider's keys go frame by frame.
    QTest::keyClick(Slider(), Qt::Key_Right);
    EXPECT_EQ(Now(), 4);
    EXPECT_TRUE(TWorldState::Capture() == States[4]);
}

// A mark at every change; a change made back in time drops the frames after it, and the
// slider ends there.
TEST_F(TimelineTest, TheMarksFollowTheChangesAndAChangeBackInTimeEndsTheSlider) {
    MakeWorld();
    Run(20);
    Type(Form2->Edit11, Local("4,5"));
    Click(Form2->Button3);  // gravity
    Run(30);
    Type(Form2->Edit11, Local("0,9"));
    Click(Form2->Button4);  // losses
    Run(50);
    ShowStrip();
    EXPECT_EQ(Slider()->Marks(), (std::vector<int>{20, 50}));
    const std::vector<int> Columns = MarkedColumns(Slider());
    // Under the handle as it stands at the change's frame.
    for (const int Frame : {20, 50}) {
        const int X = HandleCentre(Slider(), Frame);
        EXPECT_TRUE(std::count_if(Columns.begin(), Columns.end(),
                                  [X](int Column) { return std::abs(Column - X) <= 3; }) >= 3)
            << "a mark is drawn at frame " << Frame;
    }
    EXPECT_TRUE(std::all_of(Columns.begin(), Columns.end(), [this](int Column) {
        return std::abs(Column - HandleCentre(Slider(), 20)) <= 3 ||
               std::abs(Column - HandleCentre(Slider(), 50)) <= 3;
    })) << "nothing else is marked";

    Drag(Slider(), {35});
    ASSERT_EQ(Now(), 35);
    QDir().mkpath("shots");
    Strip->grab().save("shots/timeline-strip.png");
    Click(Form2->Button5);  // Clear, back in time
    Strip->Bar()->Refresh();
    EXPECT_EQ(Slider()->maximum(), 35);
    EXPECT_EQ(Slider()->value(), 35);
    EXPECT_EQ(Slider()->Marks(), (std::vector<int>{20, 35}));
    EXPECT_EQ(Strip->Bar()->KeptText(), KeptText(0, 35));
}

// Past the budget the oldest frames go; the slider's range is what is kept, and its left
// end is the first frame kept.
TEST_F(TimelineTest, TheSliderSpansWhatTheBudgetKeeps) {
    MakeWorld();
    Recorded().SetSpacing(std::chrono::nanoseconds(0));  // a keyframe at every frame
    Recorded().SetBudget(30 * TWorldState::Capture().Bytes());
    Run(100);
    const std::int64_t First = Recorded().First() - Start;
    ASSERT_GT(First, 60);
    ShowStrip();
    EXPECT_EQ(Strip->Bar()->KeptText(), KeptText(First, 100));
    EXPECT_EQ(Slider()->maximum(), 100 - First);
    EXPECT_EQ(Slider()->value(), 100 - First);

    QTest::keyClick(Slider(), Qt::Key_Home);
    ASSERT_EQ(Now(), First);
    EXPECT_TRUE(TWorldState::Capture() == States[First]);
    Drag(Slider(), {10});
    ASSERT_EQ(Now(), First + 10);
    EXPECT_TRUE(TWorldState::Capture() == States[First + 10]);
    EXPECT_EQ(Strip->Bar()->FrameText(), FrameText(First + 10));
}

TEST_F(TimelineTest, WithNoHistoryTheSliderCannotBeMoved) {
    Recorded().SetBudget(0);
    MakeWorld();
    Run(10);
    ShowStrip();
    EXPECT_FALSE(Slider()->isEnabled());
    EXPECT_EQ(Strip->Bar()->KeptText(), "no history kept");
    EXPECT_EQ(Strip->Bar()->FrameText(), "");
}

// L shows the strip in a window of its own below the view, as wide as the view, and
// leaves the view's size and image as they were; L again, in the view or in the strip,
// hides it.
TEST_F(TimelineTest, LShowsTheStripBelowTheViewAndLeavesTheViewAlone) {
    MakeWorld();
    Run(5);
    const QSize ViewSize = Form1->size();
    const QImage Before = Image();
    ShowStrip();
    EXPECT_TRUE(Strip->isWindow());
    EXPECT_FALSE(Strip->frameGeometry().intersects(Form1->frameGeometry()));
    EXPECT_EQ(Strip->frameGeometry().top(), Form1->frameGeometry().bottom() + 1);
    EXPECT_EQ(Strip->width(), Form1->width());
    EXPECT_EQ(Form1->size(), ViewSize);
    EXPECT_TRUE(Image() == Before);
    EXPECT_TRUE(Form1->isActiveWindow()) << "the keys stay with the view";

    // It follows the view.
    Form1->move(Form1->pos() + QPoint(30, -20));
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return Strip->frameGeometry().topLeft() ==
               QPoint(Form1->frameGeometry().left(), Form1->frameGeometry().bottom() + 1);
    }));

    QTest::keyClick(Form1->windowHandle(), Qt::Key_L);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Strip->isVisible(); }));
    ShowStrip();
    // The view's undo keys work in it.
    Click(Form2->Button5);  // Clear
    ASSERT_EQ(BallEngine::BallCount(), 0);
    Strip->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Strip));
    QTest::keyClick(Strip->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BallEngine::BallCount(), 40);
    QTest::keyClick(Strip->windowHandle(), Qt::Key_L);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Strip->isVisible(); }));
}

// The menu of the right button, as a user picks an entry in it.
class TimelineMenuTest : public TimelineTest {
protected:
    static QAction* Entry(const QString& Name) {
        for (QAction* Action : Form1->ContextMenu->actions()) {
            const QString Text = Action->text().section(QLatin1Char('\t'), 0, 0);
            if (Text == Name || Text.startsWith(Name + QLatin1Char(' '))) {
                return Action;
            }
        }
        return nullptr;
    }
    static QMenu* OpenMenu() {
        QTest::mouseClick(Form1->windowHandle(), Qt::RightButton, {}, QPoint(300, 300));
        return QTest::qWaitFor([] { return Form1->ContextMenu->isVisible(); }, 3000)
                   ? Form1->ContextMenu
                   : nullptr;
    }
    static void Choose(const QString& Name) {
        QMenu* Menu = OpenMenu();
        ASSERT_NE(Menu, nullptr);
        QAction* Action = Entry(Name);
        ASSERT_NE(Action, nullptr) << Name.toStdString();
        ASSERT_TRUE(Action->isEnabled()) << Name.toStdString();
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Action).center());
        ASSERT_TRUE(QTest::qWaitFor([Menu] { return !Menu->isVisible(); }, 3000));
    }
};

TEST_F(TimelineMenuTest, TheEntriesGoThroughTimeAndUndoAsTheirKeysDo) {
    MakeWorld();
    Run(10);
    Form1->SetPaused(true);
    Choose("Back one frame");
    EXPECT_EQ(Now(), 9);
    EXPECT_TRUE(TWorldState::Capture() == States[9]);
    Choose("Step one frame");
    EXPECT_EQ(Now(), 10);
    Choose("First recorded frame");
    EXPECT_EQ(Now(), 0);
    EXPECT_TRUE(TWorldState::Capture() == States[0]);

    // Undo and redo name the change they work on.
    Run(1);
    Click(Form2->Button5);  // Clear
    Type(Form2->Edit7, Local("0,5"));
    Click(Form2->Button2);  // Create
    ASSERT_EQ(BallEngine::BallCount(), 1);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(Entry("Undo")->text(), "Undo Create ball\tCtrl+Z");
    EXPECT_FALSE(Entry("Redo")->isEnabled());
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
    Choose("Undo");
    Choose("Undo");
    EXPECT_TRUE(TWorldState::Capture() == States[1]);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_EQ(Entry("Redo")->text(), "Redo Clear (40 balls)\tCtrl+Y");
    EXPECT_FALSE(Entry("Undo")->isEnabled());
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
    Choose("Redo");
    EXPECT_EQ(BallEngine::BallCount(), 0);
    // The world going on after an undo drops the redo.
    Choose("Undo");
    Run(1);
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_FALSE(Entry("Redo")->isEnabled());
    EXPECT_EQ(Entry("Redo")->text(), "Redo\tCtrl+Y");
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);

    Choose("History\u2026");
    EXPECT_TRUE(QTest::qWaitFor([] { return History::HistoryList()->isVisible(); }));
    History::HistoryList()->close();

    Choose("Timeline");
    EXPECT_TRUE(QTest::qWaitFor([this] { return Strip->isVisible(); }));
    ASSERT_NE(OpenMenu(), nullptr);
    EXPECT_TRUE(Entry("Timeline")->isChecked());
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->ContextMenu->isVisible(); }));
    Choose("Timeline");
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Strip->isVisible(); }));
}

TEST_F(TimelineMenuTest, TheStepsAreOfferedOnlyWhilePaused) {
    MakeWorld();
    Run(3);
    ASSERT_NE(OpenMenu(), nullptr);
    for (const char* Name : {"Step one frame", "Back one frame", "First recorded frame"}) {
        EXPECT_FALSE(Entry(Name)->isEnabled()) << Name;
    }
    EXPECT_FALSE(Entry("Undo")->isEnabled()) << "nothing to undo";
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
}

// The Measurements and Physics windows as F2 and F3 open them.
class OtherWindowsTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        MeasurementsKey = std::make_unique<Measurements::TMeasurementsSwitch>(
            Form1, std::initializer_list<QWidget*>{Form1, Form2});
        PhysicsKey = std::make_unique<Physics::TPhysicsSwitch>(Form1);
    }
    void TearDown() override {
        PhysicsKey.reset();
        MeasurementsKey.reset();
        TimelineTest::TearDown();
    }
    QWidget* OpenMeasurements() {
        MeasurementsKey->Toggle();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(MeasurementsKey->Window()));
        return MeasurementsKey->Window();
    }
    QWidget* OpenPhysics() {
        PhysicsKey->Toggle();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(PhysicsKey->Window()));
        return PhysicsKey->Window();
    }
    static void Keys(QWidget* Window, Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window->windowHandle(), Key, Modifiers);
    }

    std::unique_ptr<Measurements::TMeasurementsSwitch> MeasurementsKey;
    std::unique_ptr<Physics::TPhysicsSwitch> PhysicsKey;
};

TEST_F(OtherWindowsTest, TheMeasurementsWindowsTimelineGoesToAFrame) {
    MakeWorld();
    Run(60);
    OpenMeasurements();
    TTimelineBar* Bar = MeasurementsKey->Window()->TimelineBar();
    Bar->Refresh();
    ASSERT_EQ(Bar->Slider()->maximum(), 60);
    Drag(Bar->Slider(), {40, 25});
    EXPECT_TRUE(Form1->StudyTools->Paused());
    ASSERT_EQ(Now(), 25);
    EXPECT_TRUE(TWorldState::Capture() == States[25]);
    EXPECT_EQ(Bar->FrameText(), FrameText(25));
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y work on the world in these windows as in the other two.
TEST_F(OtherWindowsTest, TheUndoKeysWorkInTheMeasurementsAndPhysicsWindows) {
    const struct {
        const char* Name;
        std::function<QWidget*()> Open;
    } Windows[] = {{"Measurements", [this] { return OpenMeasurements(); }},
                   {"Physics", [this] { return OpenPhysics(); }}};
    MakeWorld();
    Run(2);
    for (const auto& [Name, Open] : Windows) {
        SCOPED_TRACE(Name);
        const TWorldState Before = TWorldState::Capture();
        Click(Form2->Button5);  // Clear
        ASSERT_EQ(BallEngine::BallCount(), 0);
        QWidget* Window = Open();
        Keys(Window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(TWorldState::Capture() == Before) << "Ctrl+Z";
        Keys(Window, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(BallEngine::BallCount(), 0) << "Ctrl+Y";
        Keys(Window, Qt::Key_Z, Qt::ControlModifier);
        Keys(Window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(BallEngine::BallCount(), 0) << "Ctrl+Shift+Z";
        // Installed a second time by another room, the keys still work.
        History::InstallUndoKeys(Window);
        Keys(Window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(TWorldState::Capture() == Before);
        Window->close();
    }
}

}  // namespace
