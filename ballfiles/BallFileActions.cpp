#include "BallFileActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

#include "BallEngine.h"
#include "BallFileLoad.h"
#include "BallFileWriter.h"
#include "Shell.h"

namespace BallFiles {

namespace {

const QString BallFileFilters = QStringLiteral("Ball files (*.txt);;All files (*)");

std::function<void()> AfterOpen;

std::string NativePath(const QString& Path) {
    return QFile::encodeName(Path).toStdString();
}

// The local files a drag carries, in their order.
QStringList DroppedFiles(const QMimeData* Data) {
    QStringList Files;
    if (Data == nullptr || !Data->hasUrls()) {
        return Files;
    }
    for (const QUrl& Url : Data->urls()) {
        if (Url.isLocalFile()) {
            Files.append(Url.toLocalFile());
        }
    }
    return Files;
}

// Takes the drags and drops of files on a window and on its controls; other drags (text
// on an edit) go on as before.
class TFileDrops : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* Drag = static_cast<QDragMoveEvent*>(Event);
                if (DroppedFiles(Drag->mimeData()).isEmpty()) {
                    return false;
                }
                Drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* Drop = static_cast<QDropEvent*>(Event);
                const QStringList Files = DroppedFiles(Drop->mimeData());
                if (Files.isEmpty()) {
                    return false;
                }
                Drop->acceptProposedAction();
                // After the drop has ended: the load's error box must not open inside the
                // drag's own event handling.
                QMetaObject::invokeMethod(
                    this,
                    [Files] {
                        for (const QString& File : Files) {
                            if (!OpenBallFile(File)) {
                                break;
                            }
                        }
                    },
                    Qt::QueuedConnection);
                return true;
            }
            default:
                return false;
        }
    }
};

void TakeDrops(QWidget* Window) {
    auto* Drops = new TFileDrops(Window);
    Window->setAcceptDrops(true);
    Window->installEventFilter(Drops);
    for (QWidget* Control : Window->findChildren<QWidget*>()) {
        if (Control->acceptDrops()) {
            Control->installEventFilter(Drops);
        }
    }
}

}  // namespace

QString SaveDialogCaption() {
    return QStringLiteral("Save scene as\u2026");
}

QString OpenDialogCaption() {
    return QStringLiteral("Open scene\u2026");
}

bool OpenBallFile(const QString& Path) {
    bool Loaded = false;
    Shell::Guarded([&] {
        Loaded = LoadBallFile(Path, AfterOpen);
        if (Loaded && AfterOpen) {
            AfterOpen();
        }
    });
    return Loaded;
}

void SetAfterOpen(std::function<void()> Action) {
    AfterOpen = std::move(Action);
}

void SaveBallFile(const QString& Path) {
    Shell::Guarded([&] {
        if (const std::int32_t LeftOut = BallEngine::SaveBallsToPath(NativePath(Path))) {
            Shell::ShowInformationBox(QString::fromStdString(BallEngine::LeftOutMessage(LeftOut)));
        }
    });
}

void SaveBallFileAs(QWidget* Parent) {
    QFileDialog Dialog(Parent, SaveDialogCaption(), QDir::currentPath(), BallFileFilters);
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setFileMode(QFileDialog::AnyFile);
    Dialog.selectFile(QStringLiteral("Data.txt"));
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
        SaveBallFile(Dialog.selectedFiles().constFirst());
    }
}

void OpenBallFileFrom(QWidget* Parent) {
    QFileDialog Dialog(Parent, OpenDialogCaption(), QDir::currentPath(), BallFileFilters);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    if (Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()) {
        OpenBallFile(Dialog.selectedFiles().constFirst());
    }
}

void InstallBallFileActions(QWidget* Window) {
    auto* Save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), Window);
    QObject::connect(Save, &QShortcut::activated, Window,
                     [Window] { Shell::Guarded([Window] { SaveBallFileAs(Window); }); });
    auto* Open = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), Window);
    QObject::connect(Open, &QShortcut::activated, Window,
                     [Window] { Shell::Guarded([Window] { OpenBallFileFrom(Window); }); });
    TakeDrops(Window);
}

void OpenWhenUp(const QString& Path) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [Path] { OpenBallFile(Path); }, Qt::QueuedConnection);
}

}  // namespace BallFiles
