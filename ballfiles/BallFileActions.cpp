#include "BallFileActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

#include <vector>

#include "BallEngine.h"
#include "BallFileLoad.h"
#include "BallFileWriter.h"
#include "FileName.h"
#include "SceneFile.h"
#include "SceneOpen.h"
#include "Shell.h"

namespace BallFiles {

namespace {

// The save's file types: the ball file first, the default; the scene file second.
const QString BallFileFilter = QStringLiteral("Ball files (*.txt)");
const QString SceneFileFilter = QStringLiteral("Scene files (*.ballscene)");
const QString AllFilesFilter = QStringLiteral("All files (*)");
const QString SaveFilters = BallFileFilter + ";;" + SceneFileFilter + ";;" + AllFilesFilter;
// Either kind opens, told by its content.
const QString OpenFilters = QStringLiteral("Ball and scene files (*.txt *.ballscene);;") +
                            BallFileFilter + ";;" + SceneFileFilter + ";;" + AllFilesFilter;

std::function<void()> AfterOpen;
// Each with the object it belongs to; it goes when its owner does.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> AfterSceneOpen;

// What an open refreshes; a scene, which sets the parameters too, refreshes more.
void RefreshAfterOpen(bool Scene) {
    if (AfterOpen) {
        AfterOpen();
    }
    if (Scene) {
        std::erase_if(AfterSceneOpen, [](const auto& Entry) { return Entry.first.isNull(); });
        for (const auto& Entry : AfterSceneOpen) {
            Entry.second();
        }
    }
}

// The format a save writes: the type chosen in the dialog, and with "All files" the name's
// extension.
BallEngine::TSaveFormat FormatOf(const QString& Path, const QString& Filter) {
    if (Filter == SceneFileFilter ||
        (Filter == AllFilesFilter && BallEngine::NamesSceneFile(Shell::FileNameBytes(Path)))) {
        return BallEngine::TSaveFormat::SceneFile;
    }
    return BallEngine::TSaveFormat::BallFile;
}

// A name saved as a scene file takes the scene file's extension when it has none.
QString WithSceneExtension(const QString& Path) {
    const QString Extension =
        QString::fromLatin1(BallEngine::SceneExtension.data(), BallEngine::SceneExtension.size());
    return QFileInfo(Path).suffix().isEmpty() ? Path + Extension : Path;
}

// The local files a drag carries, in their order.
QStringList DroppedFiles(const QMimeData* Data) {
    QStringList Files;
    if (Data == nullptr || !Data->hasUrls()) {
        return Files;
    }
    for (const QUrl& Url : Data->urls()) {
        if (Url.isLocalFile()) {
            Files.append(Shell::LocalFileOfUrl(Url));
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

// The file dialog of a ball file. Qt's own dialog shows each byte of a name that is not
// valid UTF-8 as U+FFFD and then finds no such file: a name chosen in it is taken as the
// file it shows (Shell::FileOnDisk), with the question before replacing one kept.
class TBallFileDialog : public QFileDialog {
public:
    TBallFileDialog(QWidget* Parent, const QString& Caption, QFileDialog::AcceptMode Mode)
        : QFileDialog(Parent, Caption, QDir::currentPath(),
                      Mode == AcceptSave ? SaveFilters : OpenFilters) {
        setAcceptMode(Mode);
        setFileMode(Mode == AcceptSave ? AnyFile : ExistingFile);
    }

    // The file chosen; empty when the dialog was cancelled.
    QString Choose() {
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) {
            return {};
        }
        return Shell::FileOnDisk(selectedFiles().constFirst());
    }

protected:
    void accept() override {
        const QStringList Files = selectedFiles();
        if (Files.size() != 1 || Shell::FileOnDisk(Files.constFirst()) == Files.constFirst()) {
            QFileDialog::accept();
            return;
        }
        if (acceptMode() == AcceptSave && !ReplaceAllowed(Files.constFirst())) {
            return;
        }
        QDialog::accept();
    }

private:
    bool ReplaceAllowed(const QString& Path) {
        const QString Question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(Path).fileName());
        return QMessageBox::warning(this, windowTitle(), Question,
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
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

QString OpenErrorText(const QString& Path, const QString& Message) {
    return QStringLiteral("Could not open '%1': %2").arg(Path, Shell::WithClosingPeriod(Message));
}

bool OpenBallFile(const QString& Path, const std::function<void()>& SceneOverrides) {
    bool Loaded = false;
    const bool Scene = BallEngine::IsSceneFile(Shell::FileNameBytes(Path));
    try {
        Loaded = Scene ? OpenSceneFile(
                             Path, [] { RefreshAfterOpen(true); }, SceneOverrides)
                       : LoadBallFile(Path, AfterOpen);
    } catch (...) {
        Shell::ReportError(OpenErrorText(Path, Shell::ExceptionMessage(std::current_exception())));
        return false;
    }
    Shell::Guarded([&] {
        if (Loaded) {
            RefreshAfterOpen(Scene);
        }
    });
    return Loaded;
}

void SetAfterOpen(std::function<void()> Action) {
    AfterOpen = std::move(Action);
}

void AlsoAfterSceneOpen(QObject* Owner, std::function<void()> Action) {
    AfterSceneOpen.emplace_back(Owner, std::move(Action));
}

void SaveBallFile(const QString& Path, BallEngine::TSaveFormat Format) {
    Shell::Guarded([&] {
        if (const std::int32_t LeftOut =
                BallEngine::SaveBallsToPath(Shell::FileNameBytes(Path), Format)) {
            Shell::ShowInformationBox(QString::fromStdString(BallEngine::LeftOutMessage(LeftOut)));
        }
    });
}

void SaveBallFileAs(QWidget* Parent) {
    TBallFileDialog Dialog(Parent, SaveDialogCaption(), QFileDialog::AcceptSave);
    Dialog.selectFile(QStringLiteral("Data.txt"));
    if (const QString Path = Dialog.Choose(); !Path.isEmpty()) {
        const BallEngine::TSaveFormat Format = FormatOf(Path, Dialog.selectedNameFilter());
        SaveBallFile(Format == BallEngine::TSaveFormat::SceneFile ? WithSceneExtension(Path) : Path,
                     Format);
    }
}

void OpenBallFileFrom(QWidget* Parent) {
    TBallFileDialog Dialog(Parent, OpenDialogCaption(), QFileDialog::AcceptOpen);
    if (const QString Path = Dialog.Choose(); !Path.isEmpty()) {
        OpenBallFile(Path);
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

QList<QAction*> BallFileMenuEntries(QWidget* Window) {
    auto* Open = new QAction(OpenDialogCaption() + QStringLiteral("\tCtrl+O"), Window);
    QObject::connect(Open, &QAction::triggered, Window,
                     [Window] { Shell::Guarded([Window] { OpenBallFileFrom(Window); }); });
    auto* Save = new QAction(SaveDialogCaption() + QStringLiteral("\tCtrl+S"), Window);
    QObject::connect(Save, &QAction::triggered, Window,
                     [Window] { Shell::Guarded([Window] { SaveBallFileAs(Window); }); });
    return {Open, Save};
}

void OpenWhenUp(const QString& Path, std::function<void()> SceneOverrides) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [Path, SceneOverrides = std::move(SceneOverrides)] { OpenBallFile(Path, SceneOverrides); },
        Qt::QueuedConnection);
}

}  // namespace BallFiles
