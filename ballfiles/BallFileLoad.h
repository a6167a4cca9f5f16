// Loading a ball file from the windows. A load that runs long shows a progress dialog
// with a Cancel button; a cancelled load takes back every ball it added.
#pragma once

#include <QString>

#include "ProgressWatch.h"

#include <chrono>
#include <functional>

namespace BallFiles {

// Adds the balls of the file at Path (a bare name is looked up in the current folder), as
// BallEngine::LoadBallsFromPath does. Once the load has run for ProgressDelay, an
// application-modal progress dialog shows the share of the file read; while it is up no
// timer of the program's windows fires and no other window takes input. Returns false
// when the user cancelled: the list, its count and CurrentBall are then as before the
// call. An error leaves the balls of the records read before it and is thrown on.
// The balls added are one undoable change, "Open <name> (<n> balls)"; an undo or redo
// runs Refresh.
bool LoadBallFile(const QString& Path, std::function<void()> Refresh = {});

}  // namespace BallFiles
