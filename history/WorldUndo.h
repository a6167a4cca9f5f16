// Undo and redo of the user's changes to the world, shared by every window: each change
// keeps the world just before and just after it, so that an undo takes the world back to
// the moment before the change (the motion since then too) and a redo to the moment
// after it, whatever the timeline still keeps. An undo or redo is one more occasion for
// the change's read-outs to be refreshed. When the oldest changes have gone to stay
// within the memory budget, the History list's first line says so.
//
//   Ctrl+Z               undo
//   Ctrl+Shift+Z, Ctrl+Y redo
//   Ctrl+H               the "History" list; a click on a line goes there
//
// Inside a text edit the keys undo and redo the typing, as edits do.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "WorldState.h"

class QUndoStack;
class QWidget;

namespace History {

// The program's list of changes.
QUndoStack& UndoStack();

// The world at a frame, before a change that takes time (a drag).
struct TMoment {
    std::int64_t Frame = 0;
    TWorldState State;
};
TMoment Now();

// What an undo and a redo of a change show in its read-outs: Undone runs after the world
// went back to before the change, Redone after it went to just after it.
struct TRefresh {
    std::function<void()> Undone;
    std::function<void()> Redone;
};

// Runs Change as one undoable change of the world, named by Name once it has run. Refresh
// shows what the change's read-outs show; an undo or redo runs it again. A change that
// changes nothing is not kept; one that throws is kept as far as it went.
void RecordChange(const std::function<QString()>& Name, const std::function<void()>& Change,
                  std::function<void()> Refresh = {});
// The same, for read-outs that show something else after an undo than after a redo.
void RecordChange(const std::function<QString()>& Name, const std::function<void()>& Change,
                  TRefresh Refresh);
// A change made since Before, kept as one.
void RecordChangeSince(const QString& Name, TMoment Before, std::function<void()> Refresh = {});

// The changes share the history's memory budget with the timeline: they hold at most
// this share of it, the oldest going first, and the timeline's keyframes keep within
// what they leave. A change larger than the share cannot be undone.
std::size_t UndoShare(std::size_t Budget);
// The memory the changes hold.
std::size_t UndoBytes();

// The world has gone on after an undo: the undone changes cannot be done again.
void DropRedo();

// The undo, redo and History list keys on Window and its children; once a window.
void InstallUndoKeys(QWidget* Window);

// The window of the History list, made on first use.
QWidget* HistoryList();
// Shows it in front, as Ctrl+H does.
void ShowHistoryList();

}  // namespace History
