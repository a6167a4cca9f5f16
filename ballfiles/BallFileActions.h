// Ball files from the windows, as the user keeps and shares scenes with them: Ctrl+S saves
// the balls to a ball file, Ctrl+O and a dropped file add the balls of one, as the load
// button does for Data.txt.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace BallFiles {

// The captions of the two file dialogs.
QString SaveDialogCaption();
QString OpenDialogCaption();

// Adds the balls of the ball file at Path, with the load button's errors in the error box
// and its rule that the balls already there stay; on success the action set with
// SetAfterOpen runs (the control window refreshes its ball count). A load that runs long shows a
// progress dialog whose Cancel takes back every ball it added. Every open from the windows comes
// here. Returns whether the file was read to its end.
bool OpenBallFile(const QString& Path);

// What runs after each open that read its file to the end; none when empty.
void SetAfterOpen(std::function<void()> Action);

// Saves every ball to Path. A failure goes to the error box; balls that the file cannot
// hold are left out, and a box says how many.
void SaveBallFile(const QString& Path);

// The two dialogs; nothing happens when they are cancelled.
void SaveBallFileAs(QWidget* Parent);
void OpenBallFileFrom(QWidget* Parent);

// Gives the window Ctrl+S and Ctrl+O and makes it (and its controls) take dropped files.
void InstallBallFileActions(QWidget* Window);

// Opens Path from the event loop, after what start-up has queued (the windows shown).
void OpenWhenUp(const QString& Path);

}  // namespace BallFiles
