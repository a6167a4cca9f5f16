#include "WorldUndo.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Shell.h"
#include "Timeline.h"

namespace History {

namespace {

// What one change keeps: the world just before and just after it.
struct TEntry {
    TMoment Before;
    TMoment After;
    TRefresh Refresh;
    std::size_t Bytes() const { return Before.State.Bytes() + After.State.Bytes(); }
};

class TWorldChange : public QUndoCommand {
public:
    TWorldChange(const QString& Name, std::shared_ptr<const TEntry> Kept)
        : QUndoCommand(Name), Kept(std::move(Kept)) {}

    void undo() override { Go(Kept->Before, Kept->Refresh.Undone); }
    // The first redo is the change itself, already made.
    void redo() override {
        if (Made) {
            Go(Kept->After, Kept->Refresh.Redone);
        }
        Made = true;
    }

    const std::shared_ptr<const TEntry>& Entry() const { return Kept; }

private:
    static void Go(const TMoment& Moment, const std::function<void()>& Show) {
        Shell::Guarded([&] {
            ProgramHistory().Restore(Moment.Frame, Moment.State);
            if (Show) {
                Show();
            }
        });
    }

    std::shared_ptr<const TEntry> Kept;
    bool Made = false;
};

const QString StartLine = QStringLiteral("The start");
const QString DroppedLine =
    QStringLiteral("\u2026 older changes dropped to stay within the memory budget");

// Whether the oldest changes were dropped: the History list's first line then says so.
bool OlderDropped = false;
QPointer<QUndoView> ListView;

void ShowWhereTheListStarts() {
    if (ListView != nullptr) {
        ListView->setEmptyLabel(OlderDropped ? DroppedLine : StartLine);
    }
}

const TWorldChange* ChangeAt(int Index) {
    return dynamic_cast<const TWorldChange*>(UndoStack().command(Index));
}

std::size_t EntriesBytes(int Count) {
    std::size_t Bytes = 0;
    for (int Index = 0; Index < Count; ++Index) {
        if (const TWorldChange* Change = ChangeAt(Index)) {
            Bytes += Change->Entry()->Bytes();
        }
    }
    return Bytes;
}

// The timeline keeps its keyframes within what the changes leave of the budget.
void ShareTheBudget() {
    ProgramHistory().SetHeldElsewhere(EntriesBytes(UndoStack().count()));
}

// Makes room for a change of Bytes among the changes that can be undone (those that
// could be redone go with the push): the oldest go until the rest and the new one fit
// within the changes' share of the budget. The stack is made anew from the changes kept.
void MakeRoomFor(std::size_t Bytes) {
    QUndoStack& Stack = UndoStack();
    const std::size_t Share = UndoShare(ProgramHistory().Budget());
    const int Undoable = Stack.index();
    if (Bytes + EntriesBytes(Undoable) <= Share) {
        return;
    }
    std::vector<std::pair<QString, std::shared_ptr<const TEntry>>> Kept;
    std::size_t KeptBytes = Bytes;
    for (int Index = Undoable - 1; Index >= 0 && KeptBytes <= Share; --Index) {
        const TWorldChange* Change = ChangeAt(Index);
        if (Change == nullptr || KeptBytes + Change->Entry()->Bytes() > Share) {
            break;
        }
        KeptBytes += Change->Entry()->Bytes();
        Kept.emplace_back(Change->text(), Change->Entry());
    }
    Stack.clear();
    for (auto Change = Kept.rbegin(); Change != Kept.rend(); ++Change) {
        Stack.push(new TWorldChange(Change->first, Change->second));
    }
    OlderDropped = true;
    ShowWhereTheListStarts();
}

void Keep(const QString& Name, TMoment Before, TRefresh Refresh) {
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
    auto Entry = std::make_shared<TEntry>(
        TEntry{std::move(Before), {Timeline.Frame(), std::move(After)}, std::move(Refresh)});
    MakeRoomFor(Entry->Bytes());
    if (Entry->Bytes() > UndoShare(Timeline.Budget())) {
        // Too large to be kept: the change cannot be undone, nor can those before it,
        // which are gone.
        ShareTheBudget();
        return;
    }
    UndoStack().push(new TWorldChange(Name, std::move(Entry)));
    ShareTheBudget();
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
    static QUndoStack* Stack = [] {
        auto* Made = new QUndoStack;
        // Emptied from outside (a new start): the list starts at the start again.
        QObject::connect(Made, &QUndoStack::indexChanged, [Made] {
            if (Made->count() == 0 && OlderDropped) {
                OlderDropped = false;
                ShowWhereTheListStarts();
            }
        });
        return Made;
    }();
    return *Stack;
}

TMoment Now() {
    ProgramHistory().TakeChanges();
    return {ProgramHistory().Frame(), TWorldState::Capture()};
}

void RecordChange(const std::function<QString()>& Name, const std::function<void()>& Change,
                  std::function<void()> Refresh) {
    RecordChange(Name, Change, TRefresh{Refresh, Refresh});
}

void RecordChange(const std::function<QString()>& Name, const std::function<void()>& Change,
                  TRefresh Refresh) {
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
    Keep(Name, std::move(Before), TRefresh{Refresh, Refresh});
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
    ShareTheBudget();
    // Such a push tells nobody that the commands went: the History list and the menu's
    // entries are told here.
    QUndoStack& Stack = UndoStack();
    emit Stack.indexChanged(Stack.index());
    emit Stack.canRedoChanged(false);
    emit Stack.redoTextChanged(QString());
}

std::size_t UndoShare(std::size_t Budget) {
    return Budget / 2;
}

std::size_t UndoBytes() {
    return EntriesBytes(UndoStack().count());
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
        ListView = View;
        ShowWhereTheListStarts();
        auto* Layout = new QVBoxLayout(Window);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->addWidget(View);
        // Wide enough for the first line when it says that older changes went.
        Window->resize(std::max(300, View->fontMetrics().horizontalAdvance(DroppedLine) + 40), 400);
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
