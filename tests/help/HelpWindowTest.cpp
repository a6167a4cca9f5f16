// Help as a person finds it: F1 in every window opens the "Keys and mouse" sheet, which
// names every key, mouse action and command-line option; the right button on the
// visualizer opens a menu of its actions with their keys, which leaves the left button
// and the click zones as they were.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <memory>

#include "BallEngine.h"
#include "BallFileActions.h"
#include "CommandLine.h"
#include "ControlWindowFixture.h"
#include "HistoryEntries.h"
#include "KeysSheet.h"
#include "MeasurementsSwitch.h"
#include "MeasurementsWindow.h"
#include "StudyTools.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ViewImage.h"
#include "ViewRecording.h"

namespace {

// The windows wired as the program wires them.
class HelpTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        Form1->Timer1->SetEnabled(false);  // frames only when a test asks for one
        Switch = std::make_unique<Measurements::TMeasurementsSwitch>(
            Form1, std::initializer_list<QWidget*>{Form1, Form2});
        HelpKey = std::make_unique<Help::THelpKey>(Form1);
        Timeline::InstallHistoryEntries(Form1);
        Form1->AddMenuEntries({Switch->MenuEntry(Form1)});
        Form1->AddMenuEntries(BallFiles::BallFileMenuEntries(Form1));
        Recorder = std::make_unique<Pictures::TViewRecorder>(Form1);
        Form1->AddMenuEntries({Pictures::ImageMenuEntry(Form1), Recorder->MenuEntry()});
        Form1->AddMenuEntries({HelpKey->MenuEntry(Form1)});
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    }
    void TearDown() override {
        Recorder.reset();
        HelpKey.reset();
        Switch.reset();
        ControlWindowTest::TearDown();
    }

    bool SheetShown() const { return HelpKey->Sheet() != nullptr && HelpKey->Sheet()->isVisible(); }

    // A right click at a point of the widget, through the window as the window system
    // delivers it (the window turns the press into the context menu's event), and the
    // menu it opened.
    QMenu* RightClickAt(QWidget* On, QPoint At) {
        QTest::mouseClick(On->window()->windowHandle(), Qt::RightButton, {},
                          On->mapTo(On->window(), At));
        return QTest::qWaitFor([] { return Form1->ContextMenu->isVisible(); }, 3000)
                   ? Form1->ContextMenu
                   : nullptr;
    }

    // The entry whose text starts with Name.
    static QAction* Entry(const QString& Name) {
        for (QAction* Action : Form1->ContextMenu->actions()) {
            if (Action->text().section(QLatin1Char('\t'), 0, 0) == Name) {
                return Action;
            }
        }
        return nullptr;
    }

    // Opens the menu and clicks Name in it, as a user picks an entry.
    void Choose(const QString& Name) {
        QMenu* Menu = RightClickAt(Form1, QPoint(300, 300));
        ASSERT_NE(Menu, nullptr);
        QAction* Action = Entry(Name);
        ASSERT_NE(Action, nullptr) << Name.toStdString();
        QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Action).center());
        ASSERT_TRUE(QTest::qWaitFor([Menu] { return !Menu->isVisible(); }, 3000));
    }

    std::unique_ptr<Measurements::TMeasurementsSwitch> Switch;
    std::unique_ptr<Help::THelpKey> HelpKey;
    std::unique_ptr<Pictures::TViewRecorder> Recorder;
};

// The keys the sheet names: every cell of its key column, split at ", " and, for the
// command line, into its words that start with "-".
QSet<QString> SheetKeys() {
    QFile File(QStringLiteral(":/help/KeysAndMouse.html"));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    const QString Html = QString::fromUtf8(File.readAll());
    QSet<QString> Keys;
    static const QRegularExpression KeyCell(QStringLiteral("<td class=\"key\"[^>]*>([^<]*)</td>"));
    for (const QRegularExpressionMatch& Cell : KeyCell.globalMatch(Html)) {
        for (const QString& Key : Cell.captured(1).split(QStringLiteral(", "))) {
            Keys.insert(Key);
            for (const QString& Word : Key.split(QLatin1Char(' '))) {
                if (Word.startsWith(QLatin1Char('-'))) {
                    Keys.insert(Word);
                }
            }
        }
    }
    return Keys;
}

TEST_F(HelpTest, F1InEveryWindowOpensTheKeysAndMouseSheet) {
    Switch->Toggle();  // the Measurements window, which F2 opens
    ASSERT_NE(Switch->Window(), nullptr);
    for (QWidget* Window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Switch->Window())}) {
        SCOPED_TRACE(Window->windowTitle().toStdString());
        if (HelpKey->Sheet() != nullptr) {
            HelpKey->Sheet()->close();
        }
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Qt::Key_F1);
        ASSERT_TRUE(QTest::qWaitFor([this] { return SheetShown(); }, 3000));
        EXPECT_EQ(HelpKey->Sheet()->windowTitle(), "Keys and mouse");
        EXPECT_TRUE(QTest::qWaitForWindowActive(HelpKey->Sheet()));
    }
    // Esc closes it, as it closes a dialog.
    QTest::keyClick(HelpKey->Sheet(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !SheetShown(); }, 3000));
}

TEST_F(HelpTest, TheSheetNamesEveryCommandLineOptionAndEveryMenuKey) {
    HelpKey->ShowSheet();
    const QString Text = HelpKey->Sheet()->PlainText();
    for (const char* Group : {"In every window", "Visualizer: keys", "Visualizer: mouse",
                              "Control window", "Measurements window", "Command line"}) {
        EXPECT_TRUE(Text.contains(Group)) << Group;
    }
    const QSet<QString> Keys = SheetKeys();
    const CommandLine::TRequest Help = CommandLine::Parse({"ballbox", "--help"});
    static const QRegularExpression Option(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    int Options = 0;
    for (const QRegularExpressionMatch& Match : Option.globalMatch(Help.Text)) {
        ++Options;
        EXPECT_TRUE(Keys.contains(Match.captured())) << Match.captured().toStdString();
    }
    EXPECT_GT(Options, 0) << Help.Text.toStdString();
    for (QAction* Action : Form1->ContextMenu->actions()) {
        if (!Action->isSeparator()) {
            const QString Key = Action->text().section(QLatin1Char('\t'), 1);
            EXPECT_TRUE(Keys.contains(Key)) << Action->text().toStdString();
        }
    }
}

TEST_F(HelpTest, TheRightButtonOpensTheMenuOfTheActionsWithTheirKeys) {
    const QMenu* Menu = RightClickAt(Form1, QPoint(300, 300));
    ASSERT_NE(Menu, nullptr);
    EXPECT_LE((Menu->pos() - Form1->mapToGlobal(QPoint(300, 300))).manhattanLength(), 2)
        << "opens at the pointer";
    QStringList Entries;
    for (const QAction* Action : Menu->actions()) {
        Entries.append(Action->isSeparator() ? QStringLiteral("-") : Action->text());
    }
    EXPECT_EQ(Entries, QStringList({"Pause\tSpace",
                                    "Step one frame\tN",
                                    "Back one frame\tB",
                                    "First recorded frame\tHome",
                                    "Read-out\tH",
                                    "Velocity arrows\tV",
                                    "Trails\tT",
                                    "-",
                                    "Timeline\tL",
                                    "Undo\tCtrl+Z",
                                    "Redo\tCtrl+Y",
                                    "History\u2026\tCtrl+H",
                                    "-",
                                    "Measurements\tF2",
                                    "-",
                                    "Open scene\u2026\tCtrl+O",
                                    "Save scene as\u2026\tCtrl+S",
                                    "-",
                                    "Save image\u2026\tF12",
                                    "Record\u2026\tCtrl+R",
                                    "-",
                                    "Keys and mouse\tF1"}));
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
}

TEST_F(HelpTest, EachEntryDoesWhatItsKeyDoes) {
    Study::TStudyTools* Tools = Form1->StudyTools;
    const struct {
        const char* Name;
        std::function<bool()> IsOn;
    } Toggles[] = {
        {"Pause", [Tools] { return Tools->Paused(); }},
        {"Read-out", [Tools] { return Tools->HeadsUpShown(); }},
        {"Velocity arrows", [Tools] { return Tools->ArrowsShown(); }},
        {"Trails", [Tools] { return Tools->TrailsShown(); }},
    };
    for (const auto& [Name, IsOn] : Toggles) {
        SCOPED_TRACE(Name);
        for (const bool Expected : {true, false}) {
            Choose(Name);
            EXPECT_EQ(IsOn(), Expected);
            // The mark shows the state the next time the menu opens.
            ASSERT_NE(RightClickAt(Form1, QPoint(300, 300)), nullptr);
            EXPECT_EQ(Entry(Name)->isChecked(), Expected);
            QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
        }
    }
    // Space pauses; the menu then offers the single step, which moves by one step.
    QTest::keyClick(Form1, Qt::Key_Space);
    ASSERT_TRUE(Tools->Paused());
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, 0, 0, 0.01, 0);
    Choose("Step one frame");
    EXPECT_DOUBLE_EQ(BallEngine::BallHead->X, -0.01);
    Choose("Pause");
    ASSERT_NE(RightClickAt(Form1, QPoint(300, 300)), nullptr);
    EXPECT_FALSE(Entry("Step one frame")->isEnabled()) << "a step only while paused";
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);

    Choose("Measurements");
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return Switch->Window() && Switch->Window()->isVisible(); }));
    Choose("Keys and mouse");
    EXPECT_TRUE(QTest::qWaitFor([this] { return SheetShown(); }));
    // The scene entries and Record open their dialogs, which are cancelled here.
    QString Seen;
    QTimer Poll;
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [&Seen] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Dialog != nullptr && Dialog->isVisible()) {
            Seen = Dialog->windowTitle();
            Dialog->reject();
        }
    });
    Poll.start();
    for (const QString& Scene : {BallFiles::OpenDialogCaption(), BallFiles::SaveDialogCaption(),
                                 Pictures::RecordCaption()}) {
        Seen.clear();
        Choose(Scene);
        EXPECT_TRUE(QTest::qWaitFor([&Seen] { return !Seen.isEmpty(); }));
        EXPECT_EQ(Seen, Scene);
    }
}

TEST_F(HelpTest, ARightPressLeavesTheClickZonesAndTheDragAlone) {
    // On a zone: the menu opens, the zone does not count a click.
    ASSERT_NE(RightClickAt(Form1->Image3, Form1->Image3->rect().center()), nullptr);
    EXPECT_FALSE(Form1->Timer2->Enabled());
    QTest::keyClick(Form1->ContextMenu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return !Form1->ContextMenu->isVisible(); }));
    QTest::mouseClick(Form1->Image3, Qt::LeftButton, {}, Form1->Image3->rect().center());
    EXPECT_TRUE(Form1->Timer2->Enabled()) << "a left click still starts the count";
    Form1->Timer2->SetEnabled(false);

    // While a ball is held: no menu, and the release still lets it go.
    BallEngine::AddBall(20, 0.5, 1, 1, 0, 0, 0, 0, 0, 0);
    QWindow* Window = Form1->windowHandle();
    const QPoint Centre(300, 300);
    QTest::mousePress(Window, Qt::LeftButton, Qt::NoModifier, Centre);
    // A ball is held once the mouse has moved past the drag distance.
    QTest::mouseMove(Window, Centre + QPoint(QApplication::startDragDistance() + 2, 0));
    ASSERT_NE(Form1->StudyTools->HeldBall(), nullptr);
    QTest::mousePress(Window, Qt::RightButton, Qt::NoModifier, Centre);
    QTest::mouseRelease(Window, Qt::RightButton, Qt::NoModifier, Centre);
    QTest::qWait(100);
    EXPECT_FALSE(Form1->ContextMenu->isVisible());
    QTest::mouseMove(Window, Centre + QPoint(40, 0));
    QTest::mouseRelease(Window, Qt::LeftButton, Qt::NoModifier, Centre + QPoint(40, 0));
    EXPECT_EQ(Form1->StudyTools->HeldBall(), nullptr);
    EXPECT_GT(BallEngine::BallHead->X, 0.5) << "dropped where the pointer let go";
}

}  // namespace
