/*
 * Takes the view's last frame as an image and writes it as a PNG file. The F12 shortcuts and the
 * menu entry both go to SaveImageAs, which grabs the image, asks for a path and hands both to
 * SaveImage. A view without an OpenGL context gives a null image, which SaveImage reports instead
 * of writing.
 */
#include "ViewImage.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QWidget>

#include "Shell.h"
#include "Unit1.h"

namespace Pictures {

namespace {

QString SaveFailure(const QString& Path, const QString& Reason) {
    return QStringLiteral("Could not save the image '%1': %2").arg(Path, Reason);
}

}  // namespace

QString SaveImageCaption() {
    return QStringLiteral("Save image\u2026");
}

QString DefaultPathIn(QStandardPaths::StandardLocation Location, const QString& Extension,
                      const QDateTime& Time) {
    // The location can be empty, or name a folder that does not exist; the home folder stands in
    // for both.
    QString Folder = QStandardPaths::writableLocation(Location);
    if (Folder.isEmpty() || !QDir(Folder).exists()) {
        Folder = QDir::homePath();
    }
    return QDir(Folder).filePath(
        QStringLiteral("ballbox-%1.%2")
            .arg(Time.toString(QStringLiteral("yyyy-MM-dd-HHmmss")), Extension));
}

QString DefaultImagePath(const QDateTime& Time) {
    return DefaultPathIn(QStandardPaths::PicturesLocation, QStringLiteral("png"), Time);
}

// A null image means that there is no context. Otherwise the frame is converted to a format
// without transparency, so alpha left in the framebuffer cannot show in the file.
QImage ViewImage(TForm1* View) {
    if (!View->HasContext()) {
        return QImage();
    }
    // The framebuffer holds the last frame: the view's paint draws nothing over it.
    return View->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

void SaveImage(const QImage& Image, const QString& Path) {
    if (Image.isNull()) {
        Shell::ReportError(SaveFailure(
            Path, QStringLiteral("the view has no image (no OpenGL context could be made)")));
        return;
    }
    // Writes to a temporary file beside Path; only commit puts it in place, so each early return
    // leaves an old file alone.
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly)) {
        Shell::ReportError(SaveFailure(Path, File.errorString()));
        return;
    }
    // The format is named because the writer gets a device, not a path: a file called "view.jpg"
    // would still hold a PNG.
    QImageWriter Writer(&File, "png");
    if (!Writer.write(Image)) {
        File.cancelWriting();
        Shell::ReportError(SaveFailure(Path, Writer.errorString()));
        return;
    }
    // The last writes and the renaming can fail too, for example on a full disk, so success is
    // known only here.
    if (!File.commit()) {
        Shell::ReportError(SaveFailure(Path, File.errorString()));
    }
}

void SaveImageAs(TForm1* View, QWidget* Parent) {
    // The frame of the moment of the key, not of the moment the dialog is answered.
    const QImage Image = ViewImage(View);
    QFileDialog Dialog(Parent, SaveImageCaption(), QString(),
                       QStringLiteral("PNG images (*.png);;All files (*)"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no suffix: "view" becomes "view.png".
    Dialog.setDefaultSuffix(QStringLiteral("png"));
    Dialog.selectFile(DefaultImagePath(QDateTime::currentDateTime()));
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
        SaveImage(Image, Dialog.selectedFiles().constFirst());
    }
}

void InstallImageKey(TForm1* View, std::initializer_list<QWidget*> Windows) {
    // Each window gets its own shortcut, which works only while that window is active, so the
    // dialog opens over the window where F12 was pressed. View is held as a plain pointer and must
    // outlive these shortcuts.
    for (QWidget* Window : Windows) {
        auto* Key = new QShortcut(QKeySequence(Qt::Key_F12), Window);
        QObject::connect(Key, &QShortcut::activated, Window, [View, Window] {
            Shell::Guarded([View, Window] { SaveImageAs(View, Window); });
        });
    }
}

QAction* ImageMenuEntry(TForm1* View) {
    // The text after the tab is only shown as the key. Setting a real shortcut here as well would
    // make F12 ambiguous with the ones installed above.
    auto* Entry = new QAction(SaveImageCaption() + QStringLiteral("\tF12"), View);
    QObject::connect(Entry, &QAction::triggered, View,
                     [View] { Shell::Guarded([View] { SaveImageAs(View, View); }); });
    return Entry;
}

}  // namespace Pictures
