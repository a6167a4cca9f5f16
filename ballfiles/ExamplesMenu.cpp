/*
 * Builds a menu from the example scenes found at that moment, and passes a chosen one to
 * OpenBallFile. The list is not read again later, so a new menu is needed to show new files.
 */
#include "ExamplesMenu.h"

#include <QAction>
#include <QMenu>

#include "BallFileActions.h"
#include "Examples.h"
#include "FileName.h"
#include "Shell.h"

namespace BallFiles {

QMenu* ExamplesMenu(QWidget* Parent) {
    auto* Menu = new QMenu(QStringLiteral("Examples"), Parent);
    const std::vector<Examples::TExample> Found = Examples::ListExamples();
    for (const Examples::TExample& Example : Found) {
        const QString Description = QString::fromStdString(Example.Description);
        QAction* Entry = Menu->addAction(
            Description.isEmpty() ? QString::fromStdString(Example.Name) : Description);
        Entry->setToolTip(QString::fromStdString(Example.Name));
        // Captured by value below: Found is gone once this function returns, long before an entry
        // is triggered.
        const QString Path = Shell::FileNameText(Example.Path);
        QObject::connect(Entry, &QAction::triggered, Menu,
                         [Path] { Shell::Guarded([&Path] { OpenBallFile(Path); }); });
    }
    // An empty list would otherwise give a menu with nothing in it.
    if (Found.empty()) {
        Menu->addAction(QStringLiteral("No example scenes were found"))->setEnabled(false);
    }
    return Menu;
}

QAction* ExamplesMenuEntry(QWidget* Parent) {
    return ExamplesMenu(Parent)->menuAction();
}

}  // namespace BallFiles
