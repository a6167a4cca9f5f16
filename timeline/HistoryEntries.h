// The history's entries in the visualizer's menu: "Timeline" (L, the strip below the
// view), "Undo" and "Redo" naming the change they take back or make again, and
// "History…" (Ctrl+H). Each does what its key does.
#pragma once

#include <QList>

class QAction;
class QObject;
class TForm1;

namespace Timeline {

// "Undo", "Redo" and "History…" with their keys, owned by Owner; undo and redo are
// offered only when there is a change to undo or redo.
QList<QAction*> UndoMenuEntries(QObject* Owner);

// Makes View's timeline strip with its L key, and adds the history's entries to View's
// menu.
void InstallHistoryEntries(TForm1* View);

}  // namespace Timeline
