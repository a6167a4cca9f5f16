// The load of a ball file from the windows, with its progress dialog and Cancel.
#include "BallFileLoad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "BallEngine.h"
#include "FileName.h"
#include "HeldTimers.h"
#include "Shell.h"
#include "WorldUndo.h"

namespace BallFiles {

std::chrono::milliseconds ProgressDelay{500};

namespace {

constexpr int ProgressSteps = 1000;
constexpr int DialogWidth = 360;  // room around the label and the bar

// The list as it was before a load, so that a cancelled load can be taken back.
struct TListMark {
    BallEngine::TBall* Head = BallEngine::BallHead;
    BallEngine::TBall* Cursor = BallEngine::CurrentBall;
};

// Removes the balls added since the mark (they are the newest) and puts the cursor back.
void TakeBackTo(const TListMark& Mark) {
    while (BallEngine::BallHead != Mark.Head && BallEngine::BallHead != nullptr) {
        BallEngine::RemoveLastBall();
    }
    BallEngine::CurrentBall = Mark.Cursor;
}

// Watches one load: after the delay it puts up the progress dialog and holds the windows'
// timers, then keeps the dialog up to date and tells the reader whether to go on.
class TLoadWatch {
public:
    explicit TLoadWatch(const QString& FileName) : FileName(FileName) { Clock.start(); }
    TLoadWatch(const TLoadWatch&) = delete;
    TLoadWatch& operator=(const TLoadWatch&) = delete;
    ~TLoadWatch() {
        Timers.reset();
        delete Dialog.data();
    }

    bool Report(std::uint64_t BytesRead, std::uint64_t FileSize) {
        if (Dialog.isNull()) {
            if (std::chrono::milliseconds(Clock.elapsed()) < ProgressDelay) {
                return true;
            }
            ShowDialog();
        }
        const std::uint64_t Size = std::max(FileSize, BytesRead);
        Dialog->setValue(static_cast<int>(BytesRead * ProgressSteps / Size));
        QCoreApplication::processEvents();
        // Escape or the close box may hide the dialog: that is a Cancel too.
        return !Dialog.isNull() && !Dialog->wasCanceled() && Dialog->isVisible();
    }

private:
    void ShowDialog() {
        Dialog = new QProgressDialog(QStringLiteral("Loading the balls of %1…").arg(FileName),
                                     QStringLiteral("Cancel"), 0, ProgressSteps,
                                     QApplication::activeWindow());
        Dialog->setWindowTitle(Shell::ApplicationTitle());
        Dialog->setWindowModality(Qt::ApplicationModal);
        Dialog->setAutoReset(false);
        Dialog->setAutoClose(false);
        Dialog->setMinimumDuration(0);
        Dialog->setMinimumWidth(DialogWidth);
        Timers = std::make_unique<THeldTimers>(Dialog.data());
        Dialog->show();
    }

    QString FileName;
    QElapsedTimer Clock;
    QPointer<QProgressDialog> Dialog;
    std::unique_ptr<THeldTimers> Timers;
};

}  // namespace

bool LoadBallFile(const QString& Path, std::function<void()> Refresh) {
    const QString Name = QFileInfo(Path).fileName();
    const std::int32_t Before = BallEngine::BallCount();
    bool Complete = false;
    History::RecordChange(
        [&] {
            return QStringLiteral("Open %1 (%2 balls)")
                .arg(Name, Shell::IntToText(BallEngine::BallCount() - Before));
        },
        [&] {
            const TListMark Mark;
            TLoadWatch Watch(Name);
            Complete = BallEngine::LoadBallsFromPath(
                Shell::FileNameBytes(Path),
                [&Watch](std::uint64_t BytesRead, std::uint64_t FileSize) {
                    return Watch.Report(BytesRead, FileSize);
                });
            if (!Complete) {
                TakeBackTo(Mark);
            }
        },
        std::move(Refresh));
    return Complete;
}

}  // namespace BallFiles
