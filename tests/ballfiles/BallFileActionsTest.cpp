// Scenes from the two windows as a person keeps and opens them: Ctrl+S and Ctrl+O with
// their file dialogs, a file dropped on either window, and the boxes they show.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <functional>
#include <sstream>

#include "BallEngine.h"
#include "BallFileActions.h"
#include "BallFileWriter.h"
#include "ControlWindowFixture.h"
#include "CurrentFolder.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

const char* const TwoBalls = "20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n30 0.3 2 1 0 0 -1 -1 0.02 0.02\n";
const char* const BadSecondBall = "20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n30 0,3 2 1 0 0 -1 -1 0 0\n";

std::string ReadFile(const QString& Path) {
    std::ifstream File(Path.toStdString(), std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Answers the next file dialog from inside its own event loop.
class TDialogAnswer {
public:
    explicit TDialogAnswer(std::function<void(QFileDialog*)> Answer) : Answer(std::move(Answer)) {
        Poll.setInterval(10);
        QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
        Poll.start();
    }
    bool Answered() const { return Done; }
    // Answered, and the dialog is gone: what its answer started has come to its end.
    bool Finished() const { return Done && Seen.isNull(); }

private:
    void Look() {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Dialog == nullptr || !Dialog->isVisible()) {
            return;
        }
        Poll.stop();
        Done = true;
        Seen = Dialog;
        Answer(Dialog);
    }

    std::function<void(QFileDialog*)> Answer;
    QTimer Poll;
    bool Done = false;
    QPointer<QFileDialog> Seen;
};

// Types a name into the dialog's file name and presses Return.
void ChooseName(QFileDialog* Dialog, const QString& Name) {
    auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(Edit, nullptr);
    Edit->selectAll();
    QTest::keyClicks(Edit, Name);
    QTest::keyClick(Edit, Qt::Key_Return);
}

class BallFileActionsTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.Entered());
        ControlWindowTest::SetUp();
        BallFiles::InstallBallFileActions(Form1);
        BallFiles::InstallBallFileActions(Form2);
        Form1->Timer1->SetEnabled(false);  // the balls stay where they are
    }
    QString InFolder(const QString& Name) const { return Folder.FilePath(Name); }
    void Write(const QString& Name, const char* Text) const { Folder.Write(Name, Text); }

    // Ctrl+Key in the window, as the keyboard gives it to the active window.
    static void PressControl(QWidget* Window, Qt::Key Key) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Key, Qt::ControlModifier);
    }

    // Ctrl+O in the window, then the file Name chosen in the dialog.
    void OpenWithKeys(QWidget* Window, const QString& Name) {
        TDialogAnswer Answer([&](QFileDialog* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), BallFiles::OpenDialogCaption());
            EXPECT_EQ(QDir(Dialog->directory()).canonicalPath(),
                      QDir(Folder.Path()).canonicalPath());
            ChooseName(Dialog, Name);
        });
        PressControl(Window, Qt::Key_O);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Answer.Finished(); }));
    }

    TCurrentFolder Folder;
};

const char* NameOf(QWidget* Window) {
    return Window == Form1 ? "the visualizer" : "the control window";
}

TEST_F(BallFileActionsTest, CtrlSInEitherWindowSavesEveryBallUnderTheNameChosen) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    BallEngine::AddBall(12, 0.125, 2, 0, 1, 0, 1.5, -0.0, 0, 0.25);
    for (QWidget* Window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        SCOPED_TRACE(NameOf(Window));
        const QString Name = Window == Form1 ? "from-visualizer.txt" : "from-control.txt";
        TDialogAnswer Answer([&](QFileDialog* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), "Save scene as\u2026");
            EXPECT_EQ(QDir(Dialog->directory()).canonicalPath(),
                      QDir(Folder.Path()).canonicalPath());
            auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(Edit, nullptr);
            EXPECT_EQ(Edit->text(), "Data.txt");
            ChooseName(Dialog, Name);
        });
        PressControl(Window, Qt::Key_S);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Answered(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(InFolder(Name)); }));
        EXPECT_EQ(ReadFile(InFolder(Name)),
                  "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n"
                  "12 0.125 2.0 0.0 1.0 0.0 1.5 -0.0 0.0 0.25\n");
    }
    EXPECT_EQ(BallEngine::BallCount(), 2);
}

TEST_F(BallFileActionsTest, CancellingTheSaveDialogWritesNothing) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    TDialogAnswer Answer([](QFileDialog* Dialog) { QTest::keyClick(Dialog, Qt::Key_Escape); });
    PressControl(Form2, Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Finished(); }));
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BallFileActionsTest, CtrlOInEitherWindowAddsTheBallsAndShowsTheCount) {
    Write("two.txt", TwoBalls);
    Click(Form2->Button2);  // one ball made by hand stays
    int Expected = 1;
    for (QWidget* Window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        SCOPED_TRACE(NameOf(Window));
        OpenWithKeys(Window, "two.txt");
        Expected += 2;
        ASSERT_TRUE(QTest::qWaitFor([&] { return BallEngine::BallCount() == Expected; }));
        EXPECT_EQ(Form2->Label14->text(), QString::number(Expected));
        EXPECT_EQ(BallEngine::BallHead->Polygons, 30) << "the file's last record is the newest";
    }
}

TEST_F(BallFileActionsTest, AFileThatFailsShowsTheLoadErrorKeepsEarlierBallsAndTheCount) {
    Write("bad.txt", BadSecondBall);
    Click(Form2->Button2);
    ASSERT_EQ(Form2->Label14->text(), "1");
    EXPECT_EQ(ErrorBoxAfter([&] { OpenWithKeys(Form1, "bad.txt"); }), "Invalid numeric input.");
    EXPECT_EQ(BallEngine::BallCount(), 2) << "the first record's ball stays";
    EXPECT_EQ(Form2->Label14->text(), "1") << "not refreshed, as after the load button";
}

TEST_F(BallFileActionsTest, TheLoadButtonStillReadsDataTxtOfTheCurrentFolder) {
    Write("Data.txt", "7 0.1 1 1 1 1 0 0 0 0\n");
    Write("two.txt", TwoBalls);
    OpenWithKeys(Form2, "two.txt");
    ASSERT_TRUE(QTest::qWaitFor([] { return BallEngine::BallCount() == 2; }));
    Click(Form2->Button11);
    EXPECT_EQ(BallEngine::BallCount(), 3);
    EXPECT_EQ(BallEngine::BallHead->Polygons, 7);
}

// A drag of local files entering a widget and dropped on it, as the window system
// delivers them.
bool DropFiles(QWidget* Target, const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths) {
        Urls.append(QUrl::fromLocalFile(Path));
    }
    Data.setUrls(Urls);
    const QPoint At = Target->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    if (!Enter.isAccepted()) {
        return false;
    }
    QDropEvent Drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    return Drop.isAccepted();
}

TEST_F(BallFileActionsTest, AFileDroppedOnEitherWindowOrOnAnEditIsOpened) {
    Write("two.txt", TwoBalls);
    const QString Before = Form2->Edit11->text();
    int Expected = 0;
    for (QWidget* Target : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2),
                            static_cast<QWidget*>(Form2->Edit11)}) {
        EXPECT_TRUE(DropFiles(Target, {InFolder("two.txt")})) << Target->objectName().toStdString();
        Expected += 2;
        ASSERT_TRUE(QTest::qWaitFor([&] { return BallEngine::BallCount() == Expected; }));
        EXPECT_EQ(Form2->Label14->text(), QString::number(Expected));
    }
    EXPECT_EQ(Form2->Edit11->text(), Before) << "the drop on the edit typed nothing";
    EXPECT_EQ(ErrorBoxAfter([&] { DropFiles(Form1, {InFolder("missing.txt")}); }),
              "File not found.");
    EXPECT_EQ(BallEngine::BallCount(), Expected);
}

TEST_F(BallFileActionsTest, BallsThatCannotBeSavedAreLeftOutAndABoxSaysHowMany) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, std::numeric_limits<double>::quiet_NaN(), 3, 0, 0);
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, 0, 0, -std::numeric_limits<double>::infinity(), 0);
    EXPECT_EQ(ErrorBoxAfter([&] { BallFiles::SaveBallFile(InFolder("kept.txt")); }),
              QString::fromStdString(BallEngine::LeftOutMessage(2)));
    EXPECT_EQ(ReadFile(InFolder("kept.txt")), "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n");
}

TEST_F(BallFileActionsTest, AFailedSaveShowsWhatFailedWithThePathAndKeepsTheOldFile) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    ASSERT_TRUE(QDir(Folder.Path()).mkdir("folder.txt"));
    const QString Target = InFolder("folder.txt");
    EXPECT_EQ(ErrorBoxAfter([&] { BallFiles::SaveBallFile(Target); }),
              "Cannot save \"" + Target + "\": it is a folder.");
    EXPECT_TRUE(QFileInfo(Target).isDir());
}

}  // namespace
