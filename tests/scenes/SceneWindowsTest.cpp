// Scene files and the examples in the windows, as a person meets them: Ctrl+S with the
// scene file's type, Ctrl+O of a scene that replaces the world as one change, the errors
// named with the file, and the Examples menus of the Measurements window and of the
// visualizer's context menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "BallEngine.h"
#include "BallFileActions.h"
#include "ControlWindowFixture.h"
#include "CurrentFolder.h"
#include "Examples.h"
#include "ExamplesMenu.h"
#include "FileDialogAnswer.h"
#include "MeasurementsWindow.h"
#include "SceneFile.h"
#include "TwoBallScene.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WorldState.h"
#include "WorldTotals.h"
#include "WorldUndo.h"

namespace {

// A file that is missing gives an empty string, which is no scene text, so a save that wrote
// nothing fails the checks that follow.
std::string ReadFile(const QString& Path) {
    std::ifstream File(Path.toStdString(), std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Walks the engine's list of balls and then its totals, where a sum could overflow even if each
// term is finite. Weight is left out, because a peg has an infinite one.
bool EveryValueFinite() {
    for (const BallEngine::TBall* Ball = BallEngine::BallHead; Ball != nullptr; Ball = Ball->Next) {
        for (const double Value : {Ball->X, Ball->Y, Ball->SpeedX, Ball->SpeedY}) {
            if (!std::isfinite(Value)) {
                return false;
            }
        }
    }
    const BallEngine::TWorldTotals Totals = BallEngine::MeasureWorld();
    return std::isfinite(Totals.KineticEnergy) && std::isfinite(Totals.PotentialEnergy) &&
           std::isfinite(Totals.MomentumX) && std::isfinite(Totals.MomentumY);
}

// The entry of the menu whose tool tip names the example.
QAction* EntryFor(QMenu* Menu, const QString& Name) {
    for (QAction* Entry : Menu->actions()) {
        // The tool tip holds the example's name, while the visible text is its description;
        // searching by text would not find the name.
        if (Entry->toolTip() == Name) {
            return Entry;
        }
    }
    return nullptr;
}

// Builds on the control window's fixture with a folder of its own and the file actions installed
// on both forms, so that Ctrl+S and Ctrl+O work in either. The undo stack is shared by the whole
// process and therefore cleared at both ends; tests that count its entries rely on that.
class SceneWindowsTest : public ControlWindowTest {
protected:
    void SetUp() override {
        // The folder is entered before the windows are set up. If that fails, the assertion ends
        // SetUp and the test body does not run.
        ASSERT_TRUE(Folder.Entered());
        ControlWindowTest::SetUp();
        BallFiles::InstallBallFileActions(Form1);
        BallFiles::InstallBallFileActions(Form2);
        Form1->Timer1->SetEnabled(false);  // the world stays as it was opened
        History::UndoStack().clear();
    }
    void TearDown() override {
        History::UndoStack().clear();
        ControlWindowTest::TearDown();
    }
    QString InFolder(const QString& Name) const { return Folder.FilePath(Name); }

    static void PressControl(QWidget* Window, Qt::Key Key) {
        Window->activateWindow();
        // The shortcut needs an active window, so the key is sent after activation has arrived. A
        // failed assertion leaves just this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Key, Qt::ControlModifier);
    }

    // Ctrl+S in the control window, the type Filter chosen and Name typed.
    void SaveWithKeys(const QString& Filter, const QString& Name) {
        // The answer is prepared before the key press that opens the dialog. Its lambda refers to
        // Filter and Name, so this method waits for it to finish before they go out of scope.
        TDialogAnswer Answer([&](QFileDialog* Dialog) {
            Dialog->selectNameFilter(Filter);
            ChooseName(Dialog, Name);
        });
        PressControl(Form2, Qt::Key_S);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Finished(); }));
    }

    TCurrentFolder Folder;
};

TEST_F(SceneWindowsTest, CtrlSWithTheSceneTypeSavesAScene) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    // Infinite weight makes this ball a peg. It separates the two formats: a scene keeps it, a
    // ball file cannot.
    BallEngine::AddBall(20, 0.3, std::numeric_limits<double>::infinity(), 1, 0, 0, 2, 3, 0, 0);
    BallEngine::SetGravity(0.5);
    const History::TWorldState Saved = History::TWorldState::Capture();

    // A name without an extension takes the scene file's.
    SaveWithKeys(QStringLiteral("Scene files (*.ballscene)"), QStringLiteral("kept"));
    ASSERT_TRUE(QFile::exists(InFolder("kept.ballscene")));
    EXPECT_TRUE(BallEngine::IsSceneText(ReadFile(InFolder("kept.ballscene"))));
    // The world is reset before the file is applied, so the comparison can succeed only with what
    // the file brought back.
    BallEngine::RestoreStartState();
    BallEngine::ApplyScene(BallEngine::ReadSceneFile(InFolder("kept.ballscene").toStdString()));
    EXPECT_TRUE(History::TWorldState::Capture() == Saved) << "the peg and the gravity were lost";

    // With "All files" the name tells; the ball file type writes a ball file whatever
    // the name.
    SaveWithKeys(QStringLiteral("All files (*)"), QStringLiteral("named.ballscene"));
    EXPECT_TRUE(BallEngine::IsSceneText(ReadFile(InFolder("named.ballscene"))));
    // Leaving out the peg brings up a message, which ErrorBoxAfter returns as text; the wording
    // after the count is not checked.
    EXPECT_TRUE(ErrorBoxAfter([&] {
                    SaveWithKeys(QStringLiteral("Ball files (*.txt)"),
                                 QStringLiteral("plain.ballscene"));
                }).startsWith("1 ball was left out of the file"));
    EXPECT_EQ(ReadFile(InFolder("plain.ballscene")), "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n")
        << "the ball file leaves out the infinite peg, as today";
}

TEST_F(SceneWindowsTest, CtrlOOfASceneReplacesTheWorldAsOneChangeThatUndoes) {
    Folder.Write("two.ballscene", TwoBallScene);
    // The click puts one entry on the undo stack. After the opening the count must be 2: replacing
    // the ball, adding two others and changing the parameters together make a single entry.
    Click(Form2->Button2);  // a ball made by hand, which the scene replaces
    const History::TWorldState Before = History::TWorldState::Capture();
    // A precondition: the box has to be checked now, or finding it unchecked after the opening
    // would prove nothing.
    ASSERT_TRUE(Form2->CheckBox2->isChecked());

    TDialogAnswer Answer([&](QFileDialog* Dialog) { ChooseName(Dialog, "two.ballscene"); });
    PressControl(Form1, Qt::Key_O);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Finished(); }));

    EXPECT_EQ(BallEngine::BallCount(), 2);
    EXPECT_EQ(BallEngine::BallHead->Weight, 2.0) << "the file's last ball is the newest";
    EXPECT_EQ(BallEngine::Gravity, 2.0);
    EXPECT_EQ(BallEngine::CollisionModel, BallEngine::TCollisionModel::Realistic);
    EXPECT_EQ(BallEngine::WallRestitution[BallEngine::LeftWall], 0.9);
    EXPECT_EQ(Form2->Label14->text(), "2");
    EXPECT_FALSE(Form2->CheckBox2->isChecked()) << "the response switch shows the scene's";
    EXPECT_EQ(History::UndoStack().count(), 2);
    EXPECT_EQ(History::UndoStack().undoText(), "Open two.ballscene (2 balls)");

    // One undo must bring back the old ball and the old parameters, and the label and the check
    // box must follow the engine's state again.
    History::UndoStack().undo();
    EXPECT_TRUE(History::TWorldState::Capture() == Before);
    EXPECT_EQ(Form2->Label14->text(), "1");
    EXPECT_TRUE(Form2->CheckBox2->isChecked());
}

TEST_F(SceneWindowsTest, ABallFileStillAddsItsBallsAndKeepsTheParameters) {
    Folder.Write("one.txt", "20 0.3 1 1 0 0 -2 3 0.01 0\n");
    Click(Form2->Button2);
    // Gravity is moved to 3 first, so a ball file that reset the parameters would be noticed. Its
    // ball joins the one from the click, which makes two.
    BallEngine::SetGravity(3);
    EXPECT_TRUE(BallFiles::OpenBallFile(InFolder("one.txt")));
    EXPECT_EQ(BallEngine::BallCount(), 2);
    EXPECT_EQ(BallEngine::Gravity, 3.0);
}

TEST_F(SceneWindowsTest, ASceneThatFailsIsNamedWithItsLineAndChangesNothing) {
    std::string Broken = TwoBallScene;
    // "Gravity 2" has nine characters, the length that is replaced. If the scene's text changes
    // and the search finds nothing, replace throws instead of leaving an intact scene to be
    // tested.
    Broken.replace(Broken.find("Gravity 2"), 9, "Gravity two");
    Folder.Write("broken.ballscene", Broken);
    Folder.Write("newer.ballscene", "ballbox scene 9\n");
    // One ball and its undo entry exist before the failures, so an opening that cleared the world
    // or the stack before reading the whole file would be caught.
    Click(Form2->Button2);
    const History::TWorldState Before = History::TWorldState::Capture();
    const int Changes = History::UndoStack().count();

    EXPECT_EQ(ErrorBoxAfter([&] { BallFiles::OpenBallFile(InFolder("broken.ballscene")); }),
              "Could not open '" + InFolder("broken.ballscene") +
                  "': line 2: 'two' is not a number for Gravity.");
    // The version error names the file but no line, unlike the broken value above.
    EXPECT_EQ(ErrorBoxAfter([&] { BallFiles::OpenBallFile(InFolder("newer.ballscene")); }),
              "Could not open '" + InFolder("newer.ballscene") +
                  "': this scene file is of version 9, written by a newer ballbox; this one reads "
                  "version 1 and older.");
    EXPECT_TRUE(History::TWorldState::Capture() == Before);
    EXPECT_EQ(History::UndoStack().count(), Changes);
}

// Opens the example with the entry of Menu, as a click on it does.
void OpenFromMenu(QMenu* Menu, const Examples::TExample& Example) {
    QAction* Entry = EntryFor(Menu, QString::fromStdString(Example.Name));
    ASSERT_NE(Entry, nullptr) << Example.Name;
    EXPECT_EQ(Entry->text(), QString::fromStdString(Example.Description));
    // Triggering the action runs what a click would, without the menu being shown.
    Entry->trigger();
}

// The examples that come with the program.
const char* const ExampleNames[] = {"newtons-cradle", "billiard-break", "gas", "heavy-and-light",
                                    "galton-board",   "pile",           "rain"};

class ExampleInTheWindows : public SceneWindowsTest,
                            public testing::WithParamInterface<const char*> {};

// The window stays hidden: its menu is the same, and nothing is painted meanwhile.
TEST_P(ExampleInTheWindows, OpensFromTheMeasurementsWindowAndRunsAHundredFramesWithoutANaN) {
    Measurements::TMeasurementsWindow Window(Form1);
    // The button is found by its object name, so renaming it in the window breaks this lookup.
    auto* Button = Window.findChild<QPushButton*>(QStringLiteral("ExamplesButton"));
    ASSERT_NE(Button, nullptr);
    ASSERT_NE(Button->menu(), nullptr);
    const std::optional<Examples::TExample> Example = Examples::FindExample(GetParam());
    ASSERT_TRUE(Example);
    OpenFromMenu(Button->menu(), *Example);
    // The expected values are read from the example's own file, so editing an example does not
    // require a change here.
    const BallEngine::TScene Scene = BallEngine::ReadSceneFile(Example->Path);
    ASSERT_EQ(BallEngine::BallCount(), static_cast<std::int32_t>(Scene.Balls.size()));
    EXPECT_EQ(BallEngine::CollisionModel, Scene.Parameters.CollisionModel);
    EXPECT_EQ(BallEngine::Gravity, Scene.Parameters.Gravity);
    EXPECT_EQ(Form2->Label14->text(), QString::number(Scene.Balls.size()));
    // The frames of the batch: the spheres are not drawn outside the visualizer's paint.
    const BallEngine::TBallDrawer Drawer = BallEngine::BallDrawerSet();
    BallEngine::SetBallDrawer(nullptr);
    // The timer was switched off in SetUp, so the world advances by exactly these 100 steps.
    for (int Frame = 0; Frame < 100; ++Frame) {
        BallEngine::AdvanceAndDrawBalls();
    }
    // The drawer is global to the engine; left at null, it would also be missing in the tests that
    // run afterwards.
    BallEngine::SetBallDrawer(Drawer);
    EXPECT_TRUE(EveryValueFinite());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleInTheWindows, testing::ValuesIn(ExampleNames),
                         [](const auto& Info) {
                             // Hyphens are not allowed in GoogleTest's parameter names:
                             // "galton-board" becomes "galtonboard".
                             std::string Name = Info.param;
                             std::erase(Name, '-');
                             return Name;
                         });

TEST_F(SceneWindowsTest, TheVisualizersContextMenuHasTheExamples) {
    // The fixture does not add the Examples entry to the visualizer's menu, so the test does it
    // before asking for the menu.
    Form1->AddMenuEntries({BallFiles::ExamplesMenuEntry(Form1)});
    QContextMenuEvent Event(QContextMenuEvent::Mouse, Form1->rect().center(),
                            Form1->mapToGlobal(Form1->rect().center()));
    QApplication::sendEvent(Form1, &Event);
    // The menu is found as the application's active popup, which may take a few rounds of the
    // event loop to appear.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    auto* Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(Popup, nullptr);
    QMenu* Examples = nullptr;
    for (QAction* Entry : Popup->actions()) {
        if (Entry->menu() != nullptr && Entry->text() == "Examples") {
            Examples = Entry->menu();
        }
    }
    ASSERT_NE(Examples, nullptr) << "no Examples menu in the context menu";
    Popup->close();
    // The local variable Examples hides nothing here: before "::" the compiler looks for
    // namespaces and types alone, so Examples::FindExample still means the namespace. The first
    // argument is the menu found above.
    OpenFromMenu(Examples, *Examples::FindExample("newtons-cradle"));
    EXPECT_EQ(BallEngine::BallCount(), 6);
    EXPECT_EQ(BallEngine::Gravity, 0.0);
    // The entry on the undo stack has the same form as after Ctrl+O, with the file's name and the
    // number of balls, so opening from the menu can be undone as one change too.
    EXPECT_EQ(History::UndoStack().undoText(), "Open newtons-cradle.ballscene (6 balls)");
}

}  // namespace
