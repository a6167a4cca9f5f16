/*
 * Fills a dialog with help text from a compiled-in HTML resource and opens it from F1 or a menu
 * entry. Both ways end in ShowSheet, which makes the dialog once and shows the same one after
 * that.
 */
#include "KeysSheet.h"

#include <QAction>
#include <QFile>
#include <QShortcut>
#include <QTextBrowser>

#include "Shell.h"
#include "ui_KeysSheet.h"

// The sheet's text lives in a static library, whose resources the program must ask for.
static void LoadHelpResources() {
    // This macro must be used outside any namespace, hence a function at global scope.
    Q_INIT_RESOURCE(help);
}

namespace Help {

namespace {

QString SheetHtml() {
    LoadHelpResources();
    QFile File(QStringLiteral(":/help/KeysAndMouse.html"));
    if (!File.open(QIODevice::ReadOnly)) {
        // The sheet then opens with no text.
        return QString();
    }
    return QString::fromUtf8(File.readAll());
}

}  // namespace

TKeysSheet::TKeysSheet() : Layout(std::make_unique<Ui::TKeysSheet>()) {
    Layout->setupUi(this);
    Layout->Sheet->setHtml(SheetHtml());
}

// Defined here, where Ui::TKeysSheet is complete, as unique_ptr needs to delete it.
TKeysSheet::~TKeysSheet() = default;

QString TKeysSheet::PlainText() const {
    return Layout->Sheet->toPlainText();
}

THelpKey::THelpKey(QWidget* Anchor) {
    auto* Key = new QShortcut(QKeySequence(Qt::Key_F1), Anchor);
    Key->setContext(Qt::ApplicationShortcut);
    connect(Key, &QShortcut::activated, this, [this] { Shell::Guarded([this] { ShowSheet(); }); });
}

THelpKey::~THelpKey() = default;

void THelpKey::ShowSheet() {
    if (!KeysSheet) {
        KeysSheet = std::make_unique<TKeysSheet>();
    }
    KeysSheet->show();
    KeysSheet->raise();
    KeysSheet->activateWindow();
}

QAction* THelpKey::MenuEntry(QObject* Parent) {
    // Text after the tab stands in the menu's shortcut column and binds no key; a second F1
    // binding would make the key ambiguous.
    auto* Entry = new QAction(QStringLiteral("Keys and mouse\tF1"), Parent);
    connect(Entry, &QAction::triggered, this, [this] { Shell::Guarded([this] { ShowSheet(); }); });
    return Entry;
}

}  // namespace Help
