#include "WorldUndo.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>
#include <QWidget>

#include "Shell.h"
#include "Timeline.h"

namespace History {

namespace {

class TWorldChange : public QUndoCommand {
public:
    TWorldChange(const QString& Name, TMoment Before, TMoment After, std::function<void()> Refresh)
        : QUndoCommand(Name),
          Before(std::move(Before)),
          After(std::move(After)),
          Refresh(std::move(Refresh)) {}

    void undo() override { Go(Before); }
    // The first redo is the change itself, already made.
    void redo() override {
        if (Made) {
            Go(After);
        }
        Made = true;
    }

private:
    void Go(const TMoment& Moment) {
        Shell::Guarded([&] {
            ProgramHistory().Restore(Moment.Frame, Moment.State);
            if (Refresh) {
                Refresh();
            }
        });
    }

    TMoment Before;
    TMoment After;
    std::function<void()> Refresh;
    bool Made = false;
};

void Keep(const QString& Name, TMoment Before, std::function<void()> Refresh) {
    TTimeline& Timeline = ProgramHistory();
    if (!Timeline.Enabled()) {
        return;
    }
    TWorldState After = TWorldState::Capture();
    if (After == Before.State) {
        return;
    }
    Timeline.NoteChange();
    Timeline.TakeChanges();
    UndoStack().push(new TWorldChange(Name, std::move(Before), {Timeline.Frame(), std::move(After)},
                                      std::move(Refresh)));
}

QAction* UndoKey(QWidget* Window, const QString& Text, QList<QKeySequence> Keys,
                 void (QUndoStack::*Go)()) {
    auto* Action = new QAction(Text, Window);
    Action->setShortcuts(Keys);
    QObject::connect(Action, &QAction::triggered, Window,
                     [Go] { Shell::Guarded([Go] { (UndoStack().*Go)(); }); });
    Window->addAction(Action);
    return Action;
}

}  // namespace

QUndoStack& UndoStack() {
    static QUndoStack* Stack = new QUndoStack;
    return *Stack;
}

TMoment Now() {
    ProgramHistory().TakeChanges();
    return {ProgramHistory().Frame(), TWorldState::Capture()};
}

void RecordChange(const std::function<QString()>& Name, const std::function<void()>& Change,
                  std::function<void()> Refresh) {
    TMoment Before = Now();
    try {
        Change();
    } catch (...) {
        Keep(Name(), std::move(Before), std::move(Refresh));
        throw;
    }
    Keep(Name(), std::move(Before), std::move(Refresh));
}

void RecordChangeSince(const QString& Name, TMoment Before, std::function<void()> Refresh) {
    Keep(Name, std::move(Before), std::move(Refresh));
}

void DropRedo() {
    if (!UndoStack().canRedo()) {
        return;
    }
    // Pushing drops every command above the present one; an obsolete command is then
    // not kept itself.
    auto* Nothing = new QUndoCommand;
    Nothing->setObsolete(true);
    UndoStack().push(Nothing);
    // Such a push tells nobody that the commands went: the History list and the menu's
    // entries are told here.
    QUndoStack& Stack = UndoStack();
    emit Stack.indexChanged(Stack.index());
    emit Stack.canRedoChanged(false);
    emit Stack.redoTextChanged(QString());
}

void InstallUndoKeys(QWidget* Window) {
    // Two actions of the same key in a window would leave the key doing nothing.
    static const char* const Installed = "ballboxUndoKeys";
    if (Window->property(Installed).toBool()) {
        return;
    }
    Window->setProperty(Installed, true);
    UndoKey(Window, QStringLiteral("Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
            &QUndoStack::undo);
    UndoKey(Window, QStringLiteral("Redo"),
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
            &QUndoStack::redo);
    auto* List = new QAction(QStringLiteral("History"), Window);
    List->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    QObject::connect(List, &QAction::triggered, Window, [] { ShowHistoryList(); });
    Window->addAction(List);
}

QWidget* HistoryList() {
    static QPointer<QWidget> Window;
    if (Window == nullptr) {
        Window = new QWidget(nullptr, Qt::Window);
        Window->setAttribute(Qt::WA_QuitOnClose, false);
        Window->setWindowTitle(QStringLiteral("History"));
        auto* View = new QUndoView(&UndoStack(), Window);
        View->setEmptyLabel(QStringLiteral("The start"));
        auto* Layout = new QVBoxLayout(Window);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->addWidget(View);
        Window->resize(300, 400);
        InstallUndoKeys(Window);
    }
    return Window;
}

void ShowHistoryList() {
    QWidget* Shown = HistoryList();
    Shown->show();
    Shown->raise();
    Shown->activateWindow();
}

}  // namespace History
