// Scenes from the two windows as a person keeps and opens them: Ctrl+S and Ctrl+O with
// their file dialogs, a file dropped on either window, and the boxes they show.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "BallEngine.h"
#include "BallFileActions.h"
#include "BallFileWriter.h"
#include "ControlWindowFixture.h"
#include "CurrentFolder.h"
#include "FileDialogAnswer.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

// The tests act on the two windows as a user would and judge the result by what is left behind:
// the balls in BallEngine, the count in Label14, the files on disk or the text of a box. A dialog
// is answered by a TDialogAnswer, which is created before the keys that open the dialog; the test
// then waits for the answer and for its effect, since both need the event loop. StrayByteNames
// builds on the same fixture for a file name that a QString cannot hold exactly.
const char* const TwoBalls = "20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n30 0.3 2 1 0 0 -1 -1 0.02 0.02\n";
// The second record has a decimal comma in "0,3", so loading fails only after the first record has
// already made its ball.
const char* const BadSecondBall = "20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n30 0,3 2 1 0 0 -1 -1 0 0\n";

// Binary mode keeps the line ends as written. A file that cannot be opened gives an empty text,
// not an error.
std::string ReadFile(const QString& Path) {
    std::ifstream File(Path.toStdString(), std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

class BallFileActionsTest : public ControlWindowTest {
protected:
    // The folder is entered first: a failure there leaves the set-up before any window is touched,
    // and everything later depends on it, as the dialogs are expected to start in it and the load
    // button reads Data.txt from it.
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
        // Activation is granted by the window system some time later, and the key must not be sent
        // before that. A failed ASSERT leaves only this function, so the caller goes on without
        // the key having been pressed.
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Key, Qt::ControlModifier);
    }

    // Ctrl+O in the window, then the file Name chosen in the dialog.
    void OpenWithKeys(QWidget* Window, const QString& Name) {
        // Returns once the dialog is finished, which says nothing about the balls: callers wait
        // for the count or for the error box themselves. The folders are compared by canonical
        // path so that a symbolic link on the way to the temporary folder makes no difference.
        TDialogAnswer Answer([&](QFileDialog* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), BallFiles::OpenDialogCaption());
            EXPECT_EQ(QDir(Dialog->directory()).canonicalPath(),
                      QDir(Folder.Path()).canonicalPath());
            ChooseName(Dialog, Name);
        });
        PressControl(Window, Qt::Key_O);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Answer.Finished(); }));
    }

    // Made before SetUp and destroyed after TearDown, so the tear-down of StrayByteNames can still
    // ask it for the path.
    TCurrentFolder Folder;
};

const char* NameOf(QWidget* Window) {
    return Window == Form1 ? "the visualizer" : "the control window";
}

TEST_F(BallFileActionsTest, CtrlSInEitherWindowSavesEveryBallUnderTheNameChosen) {
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    BallEngine::AddBall(12, 0.125, 2, 0, 1, 0, 1.5, -0.0, 0, 0.25);
    // The casts give the list a single element type.
    for (QWidget* Window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
        SCOPED_TRACE(NameOf(Window));
        const QString Name = Window == Form1 ? "from-visualizer.txt" : "from-control.txt";
        TDialogAnswer Answer([&](QFileDialog* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), "Save scene as\u2026");
            EXPECT_EQ(QDir(Dialog->directory()).canonicalPath(),
                      QDir(Folder.Path()).canonicalPath());
            // This is the object name inside Qt's own file dialog; a native dialog of the desktop
            // has no such child. A failed ASSERT here leaves only the callback.
            auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(Edit, nullptr);
            EXPECT_EQ(Edit->text(), "Data.txt");
            ChooseName(Dialog, Name);
        });
        PressControl(Window, Qt::Key_S);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Answered(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(InFolder(Name)); }));
        // The oldest ball comes first, although BallHead is the newest. The first number is
        // written as an integer, the others with at least one decimal, so 2 becomes "2.0", and a
        // negative zero keeps its sign as "-0.0".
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
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be
    // noticed.
    EXPECT_TRUE(QDir(Folder.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(BallFileActionsTest, CtrlOInEitherWindowAddsTheBallsAndShowsTheCount) {
    Write("two.txt", TwoBalls);
    Click(Form2->Button2);  // one ball made by hand stays
    // The count goes from 1 to 3 to 5: opening the same file again adds its two balls again.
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

TEST_F(BallFileActionsTest, AFileThatFailsIsNamedWithTheLoadErrorKeepsEarlierBallsAndTheCount) {
    Write("bad.txt", BadSecondBall);
    Click(Form2->Button2);
    ASSERT_EQ(Form2->Label14->text(), "1");
    // One ball made by hand and one from the good first record make 2 in the engine, while the
    // label still says 1.
    EXPECT_EQ(ErrorBoxAfter([&] { OpenWithKeys(Form1, "bad.txt"); }),
              "Could not open '" + InFolder("bad.txt") + "': Invalid numeric input.");
    EXPECT_EQ(BallEngine::BallCount(), 2) << "the first record's ball stays";
    EXPECT_EQ(Form2->Label14->text(), "1") << "not refreshed, as after the load button";
}

TEST_F(BallFileActionsTest, AFileNamedAtStartUpThatFailsIsNamedAsItWasGiven) {
    // The relative name appears in the message as it was passed, with no folder put before it.
    EXPECT_EQ(ErrorBoxAfter([] { BallFiles::OpenWhenUp(QStringLiteral("missing.txt")); }),
              "Could not open 'missing.txt': File not found.");
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button11); }), "File not found.")
        << "the load button keeps its own text";
}

TEST_F(BallFileActionsTest, TheLoadButtonStillReadsDataTxtOfTheCurrentFolder) {
    Write("Data.txt", "7 0.1 1 1 1 1 0 0 0 0\n");
    Write("two.txt", TwoBalls);
    // Opening another file first shows that the button does not follow the last file opened: it
    // adds the single ball of Data.txt, giving 2 + 1 = 3 with 7 polygons at the head, where
    // two.txt would give 4 and 30.
    OpenWithKeys(Form2, "two.txt");
    ASSERT_TRUE(QTest::qWaitFor([] { return BallEngine::BallCount() == 2; }));
    Click(Form2->Button11);
    EXPECT_EQ(BallEngine::BallCount(), 3);
    EXPECT_EQ(BallEngine::BallHead->Polygons, 7);
}

// A drag of local files entering a widget and dropped on it, as the window system
// delivers them.
bool DropFiles(QWidget* Target, const QStringList& Paths) {
    // The events keep only a pointer to this data, so it has to outlive both of them.
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths) {
        Urls.append(QUrl::fromLocalFile(Path));
    }
    Data.setUrls(Urls);
    const QPoint At = Target->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    // A target that turns down the enter event gets no drop, as in a real drag.
    if (!Enter.isAccepted()) {
        return false;
    }
    QDropEvent Drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Drop);
    // True means that the drop was taken, not that the file could be read; the caller checks that
    // by the ball count or the error box.
    return Drop.isAccepted();
}

TEST_F(BallFileActionsTest, AFileDroppedOnEitherWindowOrOnAnEditIsOpened) {
    Write("two.txt", TwoBalls);
    // An edit can handle drops by itself, so its text is kept for comparison at the end.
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
              "Could not open '" + InFolder("missing.txt") + "': File not found.");
    EXPECT_EQ(BallEngine::BallCount(), Expected);
}

// Of three balls, the second has a NaN as its seventh value and the third a negative infinity as
// its ninth. The save still goes through with the first ball, and the box reports the other 2.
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
    // A folder in the place of the file makes the save fail whatever rights the test runs with,
    // which a write-protected file would not do for the superuser.
    ASSERT_TRUE(QDir(Folder.Path()).mkdir("folder.txt"));
    const QString Target = InFolder("folder.txt");
    EXPECT_EQ(ErrorBoxAfter([&] { BallFiles::SaveBallFile(Target); }),
              "Cannot save \"" + Target + "\": it is a folder.");
    EXPECT_TRUE(QFileInfo(Target).isDir());
}

// A file whose name is not valid UTF-8, as a user has it from another system: the dialog
// shows it with U+FFFD, and a file manager's drop carries its bytes percent-encoded.
std::string ReadBytesAt(const std::string& Path) {
    // Takes the path as bytes, because ReadFile's QString would turn the byte 0xFF into U+FFFD and
    // so name a different file.
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Real() and Shown() are two spellings of one file. On disk the name has the single byte 0xFF;
// decoded, that byte becomes U+FFFD, which encodes back as the three bytes EF BF BD. The shown
// name used as a path therefore leads to another file, and the tests check that the program gets
// back to the real one.
class StrayByteNames : public BallFileActionsTest {
protected:
    void TearDown() override {
        // The result is ignored, as the call merely fails when a test has left no such file.
        unlink(Real().c_str());  // a name that QTemporaryDir cannot remove
        BallFileActionsTest::TearDown();
    }
    std::string Real() const {
        // Only the folder is converted from a QString; the stray byte is appended afterwards as a
        // plain byte.
        return QFile::encodeName(Folder.Path()).toStdString() + "/in\xff.txt";
    }
    QString Shown() const { return QString::fromUtf8("in\xff.txt"); }
    // The name taken from the dialog's list, which puts it in the name edit as it shows it.
    // Returns whether the dialog took it; one that did not is closed.
    static bool PickShown(QFileDialog* Dialog, const QString& Name) {
        auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (Edit == nullptr) {
            ADD_FAILURE() << "no name edit";
            Dialog->reject();
            return false;
        }
        Edit->setText(Name);
        QTest::keyClick(Edit, Qt::Key_Return);
        // keyClick returns only after the dialog has dealt with Return, including any question box
        // it opened meanwhile. A dialog still visible then has not taken the name, and it is
        // rejected so that it does not stay open while the caller waits.
        if (Dialog->isVisible()) {
            Dialog->reject();
            return false;
        }
        return true;
    }
    void OpenShown() {
        // Declared before Answer because the callback writes to it by reference.
        bool Taken = false;
        TDialogAnswer Answer([&](QFileDialog* Dialog) { Taken = PickShown(Dialog, Shown()); });
        PressControl(Form1, Qt::Key_O);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Answer.Answered(); }));
        EXPECT_TRUE(Taken) << "the dialog refused the file it shows";
    }
};

TEST_F(StrayByteNames, TheDialogOpensTheFileItShows) {
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the dialog looks for it.
    std::ofstream(Real(), std::ios::binary) << TwoBalls;
    OpenShown();
    ASSERT_TRUE(QTest::qWaitFor([] { return BallEngine::BallCount() == 2; }));
    EXPECT_EQ(Form2->Label14->text(), "2");
}

TEST_F(StrayByteNames, ADropOpensTheFileOfItsBytes) {
    std::ofstream(Real(), std::ios::binary) << TwoBalls;
    QMimeData Data;
    // DropFiles will not do here, since it builds its URLs from QStrings. Percent-encoding leaves
    // the slashes alone and turns the byte 0xFF into "%FF", so the line ends in "/in%FF.txt"
    // followed by the line break of the uri-list format.
    Data.setData(QStringLiteral("text/uri-list"),
                 "file://" + QByteArray::fromStdString(Real()).toPercentEncoding("/") + "\r\n");
    const QPoint At = Form1->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &Enter);
    ASSERT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &Drop);
    ASSERT_TRUE(QTest::qWaitFor([] { return BallEngine::BallCount() == 2; }));
}

TEST_F(StrayByteNames, SavingOverTheFileTheDialogShowsAsksFirstThenReplacesIt) {
    std::ofstream(Real(), std::ios::binary) << TwoBalls;
    BallEngine::AddBall(20, 0.3, 1, 1, 0, 0, -2, 3, 0.01, 0);
    // The question box is to be answered by the timer below, not by the fixture's watch.
    StopBoxWatch();
    // "No" has to come first: its check needs the old content, which "Yes" then replaces.
    for (const QMessageBox::StandardButton Reply : {QMessageBox::No, QMessageBox::Yes}) {
        QString Asked;
        // The question opens inside the key click in PickShown, which does not return until the
        // box is answered, so the answer has to come from a timer running in the box's own event
        // loop.
        QTimer Question;
        Question.setInterval(10);
        QObject::connect(&Question, &QTimer::timeout, [&] {
            // Until the question opens, the active modal widget may be the file dialog; the cast
            // then gives null and the timer tries again.
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (Box == nullptr || !Box->isVisible()) {
                return;
            }
            // Stopped before the click, so that it answers one box only.
            Question.stop();
            Asked = Box->text();
            Box->button(Reply)->click();
        });
        Question.start();
        bool Taken = false;
        TDialogAnswer Answer([&](QFileDialog* Dialog) { Taken = PickShown(Dialog, Shown()); });
        PressControl(Form2, Qt::Key_S);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Answer.Answered(); }));
        EXPECT_EQ(Asked, Shown() + " already exists.\nDo you want to replace it?");
        // "No" leaves the dialog open for another name; the test then closes it.
        EXPECT_EQ(Taken, Reply == QMessageBox::Yes);
        if (Reply == QMessageBox::No) {
            // Nothing should happen after "No", so there is no event to wait for; the pause gives
            // an unwanted save time to show itself.
            QTest::qWait(20);
            EXPECT_EQ(ReadBytesAt(Real()), TwoBalls);
        }
    }
    // The file existed all along, so only its changed content tells that the save has happened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadBytesAt(Real()) != TwoBalls; }));
    EXPECT_EQ(ReadBytesAt(Real()), "20 0.3 1.0 1.0 0.0 0.0 -2.0 3.0 0.01 0.0\n");
    // The names are read as raw bytes. A single entry rules out both a second file under the
    // U+FFFD name and a leftover from the save.
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path().toStdString())) {
        Names.push_back(Entry.path().filename().string());
    }
    EXPECT_EQ(Names, std::vector<std::string>{"in\xff.txt"}) << "no file under the name as shown";
}

}  // namespace
