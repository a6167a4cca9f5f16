// Opening a scene file from the windows: the world, parameters and balls, replaced by the
// scene's as one undoable change.
#pragma once

#include <QString>

#include <functional>

namespace BallFiles {

// Reads the scene file at Path and makes the world the scene, as the change "Open <name>
// (<n> balls)"; Overrides, when given, runs within the change after the scene is made (the
// values given on the command line win over the file's). An undo or redo runs Refresh. A
// file that cannot be read throws and leaves the world as it was. Returns true.
bool OpenSceneFile(const QString& Path, std::function<void()> Refresh,
                   const std::function<void()>& Overrides = {});

}  // namespace BallFiles
