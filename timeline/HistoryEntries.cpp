/*
 * Builds the menu actions for undo, redo and the history list, and adds them to the view's menu
 * after the strip's own entry. An undo or redo action reads its text and its enabled state from
 * the shared undo stack through member pointers, once when it is made and again on the stack's
 * signals. A click runs inside Shell::Guarded.
 */
#include "HistoryEntries.h"

#include <QAction>
#include <QUndoStack>

#include "Shell.h"
#include "TimelineStrip.h"
#include "Unit1.h"
#include "WorldUndo.h"

namespace Timeline {

namespace {

// An entry that names the change it works on, and is offered only when there is one.
QAction* UndoEntry(QObject* Owner, const QString& Verb, const QString& Key,
                   void (QUndoStack::*Go)(), bool (QUndoStack::*Can)() const,
                   QString (QUndoStack::*Name)() const) {
    auto* Entry = new QAction(Owner);
    QUndoStack* Stack = &History::UndoStack();
    const auto Follow = [Entry, Stack, Verb, Key, Can, Name] {
        const QString Change = (Stack->*Name)();
        // With Verb "Undo", Key "Ctrl+Z" and a change "Edit ball 3" the text is "Undo Edit ball
        // 3", a tab and "Ctrl+Z". The key is only text here: no shortcut is set on the action.
        Entry->setText((Change.isEmpty() ? Verb : Verb + QLatin1Char(' ') + Change) +
                       QLatin1Char('\t') + Key);
        Entry->setEnabled((Stack->*Can)());
    };
    Follow();
    for (auto Changed : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged}) {
        // Entry is the connection's context, so deleting it ends the updates and Follow cannot
        // reach a dead action.
        QObject::connect(Stack, Changed, Entry, Follow);
    }
    for (auto Changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged}) {
        QObject::connect(Stack, Changed, Entry, Follow);
    }
    QObject::connect(Entry, &QAction::triggered, Entry,
                     [Stack, Go] { Shell::Guarded([Stack, Go] { (Stack->*Go)(); }); });
    return Entry;
}

}  // namespace

QList<QAction*> UndoMenuEntries(QObject* Owner) {
    auto* List = new QAction(QStringLiteral("History\u2026\tCtrl+H"), Owner);
    QObject::connect(List, &QAction::triggered, List,
                     [] { Shell::Guarded([] { History::ShowHistoryList(); }); });
    return {UndoEntry(Owner, QStringLiteral("Undo"), QStringLiteral("Ctrl+Z"), &QUndoStack::undo,
                      &QUndoStack::canUndo, &QUndoStack::undoText),
            UndoEntry(Owner, QStringLiteral("Redo"), QStringLiteral("Ctrl+Y"), &QUndoStack::redo,
                      &QUndoStack::canRedo, &QUndoStack::redoText),
            List};
}

void InstallHistoryEntries(TForm1* View) {
    auto* Strip = new TTimelineStrip(View);
    View->AddMenuEntries(QList<QAction*>{Strip->MenuEntry()} + UndoMenuEntries(View));
}

}  // namespace Timeline
