/*
 * Opens a scene in two stages: the file is read completely, then the world is replaced inside one
 * recorded change.
 */
#include "SceneOpen.h"

#include <QFileInfo>

#include "FileName.h"
#include "SceneFile.h"
#include "Shell.h"
#include "WorldUndo.h"

namespace BallFiles {

bool OpenSceneFile(const QString& Path, std::function<void()> Refresh,
                   const std::function<void()>& Overrides) {
    // Outside RecordChange, so a read error is thrown before any change has begun.
    const BallEngine::TScene Scene = BallEngine::ReadSceneFile(Shell::FileNameBytes(Path));
    const QString Balls = Shell::IntToText(static_cast<std::int32_t>(Scene.Balls.size()));
    History::RecordChange(
        [&] { return QStringLiteral("Open %1 (%2 balls)").arg(QFileInfo(Path).fileName(), Balls); },
        [&] {
            // The overrides come second, or the scene's values would replace them.
            BallEngine::ApplyScene(Scene);
            if (Overrides) {
                Overrides();
            }
        },
        std::move(Refresh));
    return true;
}

}  // namespace BallFiles
