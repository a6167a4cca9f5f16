// The load of a ball file from the windows, with its progress dialog and Cancel.
#include "BallFileLoad.h"

#include <QFileInfo>

#include <cstdint>

#include "BallEngine.h"
#include "FileName.h"
#include "ProgressWatch.h"
#include "Shell.h"
#include "WorldUndo.h"

namespace BallFiles {

namespace {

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
            TProgressWatch Watch(QStringLiteral("Loading the balls of %1…").arg(Name));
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
