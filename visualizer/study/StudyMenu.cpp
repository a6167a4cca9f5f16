/*
 * Fills a menu with entries that call the study tools directly, and brings check marks and enabled
 * states up to date each time the menu is about to open. The state is kept in the tools alone, so
 * a change made by key shows at the next opening. The entries hold Tools as a plain pointer, so it
 * has to stay alive as long as they can be used.
 */
#include "StudyMenu.h"

#include <QAction>
#include <QMenu>

#include <functional>

#include "Shell.h"
#include "StudyTools.h"

namespace Study {

namespace {

// An entry that runs Do; checkable when IsOn is given, its mark read from IsOn.
QAction* AddEntry(QMenu* Menu, const QString& Text, const std::function<void()>& Do,
                  const std::function<bool()>& IsOn = nullptr) {
    QAction* Entry = Menu->addAction(Text);
    QObject::connect(Entry, &QAction::triggered, Menu, [Do] { Shell::Guarded(Do); });
    if (IsOn) {
        Entry->setCheckable(true);
        // A click flips the mark of a checkable action by itself; reading IsOn at each opening
        // keeps the mark tied to the real state.
        QObject::connect(Menu, &QMenu::aboutToShow, Entry,
                         [Entry, IsOn] { Entry->setChecked(IsOn()); });
    }
    return Entry;
}

}  // namespace

void AddStudyEntries(QMenu* Menu, TStudyTools* Tools) {
    // Qt shows the text after the tab in the shortcut column and binds no key to it; the keys are
    // handled in the event filter of TStudyTools.
    AddEntry(
        Menu, QStringLiteral("Pause\tSpace"), [Tools] { Tools->TogglePause(); },
        [Tools] { return Tools->Paused(); });
    // The steps through time, only while paused.
    for (QAction* Step :
         {AddEntry(Menu, QStringLiteral("Step one frame\tN"), [Tools] { Tools->Step(); }),
          AddEntry(Menu, QStringLiteral("Back one frame\tB"), [Tools] { Tools->Back(); }),
          AddEntry(Menu, QStringLiteral("First recorded frame\tHome"),
                   [Tools] { Tools->First(); })}) {
        QObject::connect(Menu, &QMenu::aboutToShow, Step,
                         [Step, Tools] { Step->setEnabled(Tools->Paused()); });
    }
    AddEntry(
        Menu, QStringLiteral("Read-out\tH"), [Tools] { Tools->ToggleHeadsUp(); },
        [Tools] { return Tools->HeadsUpShown(); });
    AddEntry(
        Menu, QStringLiteral("Velocity arrows\tV"), [Tools] { Tools->ToggleArrows(); },
        [Tools] { return Tools->ArrowsShown(); });
    AddEntry(
        Menu, QStringLiteral("Trails\tT"), [Tools] { Tools->ToggleTrails(); },
        [Tools] { return Tools->TrailsShown(); });
}

}  // namespace Study
