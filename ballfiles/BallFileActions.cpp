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
#include <QShortcut>
#include <QUrl>
#include <QWidget>

#include "BallEngine.h"
#include "BallFileLoad.h"
#include "BallFileWriter.h"
#include "FileName.h"
#include "Shell.h"

namespace BallFiles {

namespace {

const QString BallFileFilters = QStringLiteral("Ball files (*.txt);;All files (*)");

std::function<void()> AfterOpen;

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
        : QFileDialog(Parent, Caption, QDir::currentPath(), BallFileFilters) {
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

bool OpenBallFile(const QString& Path) {
    bool Loaded = false;
    try {
        Loaded = LoadBallFile(Path, AfterOpen);
    } catch (...) {
        Shell::ReportError(OpenErrorText(Path, Shell::ExceptionMessage(std::current_exception())));
        return false;
    }
    Shell::Guarded([&] {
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
        if (const std::int32_t LeftOut = BallEngine::SaveBallsToPath(Shell::FileNameBytes(Path))) {
            Shell::ShowInformationBox(QString::fromStdString(BallEngine::LeftOutMessage(LeftOut)));
        }
    });
}

void SaveBallFileAs(QWidget* Parent) {
    TBallFileDialog Dialog(Parent, SaveDialogCaption(), QFileDialog::AcceptSave);
    Dialog.selectFile(QStringLiteral("Data.txt"));
    if (const QString Path = Dialog.Choose(); !Path.isEmpty()) {
        SaveBallFile(Path);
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

void OpenWhenUp(const QString& Path) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [Path] { OpenBallFile(Path); }, Qt::QueuedConnection);
}

}  // namespace BallFiles
