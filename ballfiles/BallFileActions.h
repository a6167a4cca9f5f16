// Ball files from the windows, as the user keeps and shares scenes with them: Ctrl+S saves
// the balls to a ball file, Ctrl+O and a dropped file add the balls of one, as the load
// button does for Data.txt.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "BallFileWriter.h"

class QAction;
class QObject;
class QWidget;

namespace BallFiles {

// The captions of the two file dialogs.
QString SaveDialogCaption();
QString OpenDialogCaption();

// The error box's text when a file opened from the windows fails: the file as it was
// named, then the load's message ("Could not open 'scene.txt': File not found.").
QString OpenErrorText(const QString& Path, const QString& Message);

// Opens the file at Path, a scene file or a ball file, told by its content; errors, named
// with the file, go to the error box. A scene file replaces the world, parameters and
// balls, as one undoable change (SceneOpen.h). A ball file adds its balls with the load
// button's errors and its rule that the balls already there stay; a load that runs long
// shows a progress dialog whose Cancel takes back every ball it added. On success the
// action set with SetAfterOpen runs (the control window refreshes its ball count). Every
// open from the windows comes here. Returns whether the file was read to its end.
// SceneOverrides runs after a scene file has made the world, within its change.
bool OpenBallFile(const QString& Path, const std::function<void()>& SceneOverrides = {});

// What runs after each open that read its file to the end; none when empty.
void SetAfterOpen(std::function<void()> Action);
// One more action that runs after a scene file is opened (and after its undo and redo),
// after the one set with SetAfterOpen, for as long as Owner lives: the windows that show
// the parameters refresh.
void AlsoAfterSceneOpen(QObject* Owner, std::function<void()> Action);

// Saves every ball to Path, as a ball file or as a scene file. A failure goes to the error
// box; balls that a ball file cannot hold are left out, and a box says how many.
void SaveBallFile(const QString& Path,
                  BallEngine::TSaveFormat Format = BallEngine::TSaveFormat::BallFile);

// The two dialogs; nothing happens when they are cancelled. The save dialog offers the
// ball file, the default, and the scene file, which a name without an extension takes
// ".ballscene" for; with "All files" a name ending in ".ballscene" is a scene file.
void SaveBallFileAs(QWidget* Parent);
void OpenBallFileFrom(QWidget* Parent);

// Gives the window Ctrl+S and Ctrl+O and makes it (and its controls) take dropped files.
void InstallBallFileActions(QWidget* Window);

// "Open scene…" and "Save scene as…" for a menu of Window, with their keys; owned by
// Window.
QList<QAction*> BallFileMenuEntries(QWidget* Window);

// Opens Path from the event loop, after what start-up has queued (the windows shown); a
// scene file is followed by SceneOverrides, as with OpenBallFile.
void OpenWhenUp(const QString& Path, std::function<void()> SceneOverrides = {});

}  // namespace BallFiles
