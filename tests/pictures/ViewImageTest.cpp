// Save image as a person uses it: F12 over the view, the file dialog with its proposed
// name, the PNG that holds the view's pixels and not the read-out, and the box of a save
// that fails.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BallEngine.h"
#include "StudyTools.h"
#include "ViewImage.h"
#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

class ViewImageTest : public Visualizer {
protected:
    void SetUp() override {
        Visualizer::SetUp();
        static bool Installed = false;  // the window lives through the whole run
        if (!Installed) {
            Pictures::InstallImageKey(Form1, {Form1});
            Installed = true;
        }
        ASSERT_TRUE(Folder.isValid());
    }

    QString InFolder(const QString& Name) const { return QDir(Folder.path()).filePath(Name); }

    QTemporaryDir Folder;
};

// Answers the next file dialog: remembers its caption and proposed name, then types
// Name in Folder.
struct TAnswer {
    QString Caption;
    QString Proposed;
};
TAnswer PressF12AndAnswer(const QString& Folder, const QString& Name) {
    TAnswer Answer;
    QTimer Poll;
    Poll.setInterval(10);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Dialog == nullptr || !Dialog->isVisible() || !Answer.Caption.isEmpty()) {
            return;
        }
        Answer.Caption = Dialog->windowTitle();
        auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        Answer.Proposed = Edit->text();
        Dialog->setDirectory(Folder);
        Edit->selectAll();
        QTest::keyClicks(Edit, Name);
        QTest::keyClick(Edit, Qt::Key_Return);
    });
    Poll.start();
    Form1->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(Form1, Qt::Key_F12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Answer.Caption.isEmpty(); }));
    return Answer;
}

TEST_F(ViewImageTest, F12SavesTheViewAtItsSizeWithoutTheReadOut) {
    BallEngine::AddBall(20, 1.5, 1, 1, 0, 0, -2, 1, 0, 0);
    BallEngine::AddBall(20, 1.0, 1, 0, 0.5, 1, 2, -2, 0, 0);
    Form1->SetPaused(true);  // the same frame again and again
    Form1->StudyTools->ToggleHeadsUp();
    ASSERT_TRUE(Form1->StudyTools->HeadsUpShown());
    NextFrame("view-image-with-read-out");

    const QString Path = InFolder("view.png");
    const TAnswer Answer = PressF12AndAnswer(Folder.path(), "view.png");
    EXPECT_EQ(Answer.Caption, Pictures::SaveImageCaption());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ballbox-\\d{4}-\\d\\d-\\d\\d-\\d{6}[.]png$"))
                    .match(Answer.Proposed)
                    .hasMatch())
        << Answer.Proposed.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Path); }));
    const QImage Saved = QImage(Path).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Saved.size(), Form1->size() * Form1->devicePixelRatio());

    // The read-out lies over the top of the view; the file has the frame as drawn without it.
    Form1->StudyTools->ToggleHeadsUp();
    const QImage Frame =
        NextFrame("view-image-without-read-out").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Saved, Frame);
    EXPECT_TRUE(IsBlack(Saved.pixelColor(5, 5))) << "the read-out's corner is the black ground";
    Form1->SetPaused(false);
}

TEST_F(ViewImageTest, AFailedSaveNamesTheFileAndLeavesNoFile) {
    const QImage Image = Pictures::ViewImage(Form1);
    ASSERT_FALSE(Image.isNull());
    ASSERT_TRUE(QDir(Folder.path()).mkdir("folder.png"));
    for (const QString& Path : {InFolder("folder.png"), InFolder("missing/view.png")}) {
        SCOPED_TRACE(Path.toStdString());
        TBoxWatcher Boxes([](int, const QString&) { return true; });
        Pictures::SaveImage(Image, Path);
        ASSERT_TRUE(WaitFor([&] { return !Boxes.Seen().empty(); }));
        EXPECT_TRUE(
            Boxes.Seen().front().Text.startsWith("Could not save the image '" + Path + "': "))
            << Boxes.Seen().front().Text.toStdString();
    }
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"folder.png"});
}

}  // namespace
