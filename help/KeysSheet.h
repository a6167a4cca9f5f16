// The "Keys and mouse" sheet: every key, mouse action and command-line option of the
// program, grouped by window. F1 in any window of the program opens it.
#pragma once

#include <QDialog>
#include <QObject>

#include <memory>

class QAction;
class QTextBrowser;
class QWidget;

namespace Ui {
class TKeysSheet;
}

namespace Help {

class TKeysSheet : public QDialog {
    Q_OBJECT
public:
    TKeysSheet();
    ~TKeysSheet() override;

    // The sheet's text as the user reads it.
    QString PlainText() const;

private:
    std::unique_ptr<Ui::TKeysSheet> Layout;
};

// F1 in every window of the program shows the sheet, made at the first F1.
class THelpKey : public QObject {
    Q_OBJECT
public:
    // The key works in every window of the application while Anchor is shown.
    explicit THelpKey(QWidget* Anchor);
    ~THelpKey() override;

    void ShowSheet();
    // "Keys and mouse" with its key, for a menu; owned by Parent.
    QAction* MenuEntry(QObject* Parent);
    // The sheet, or null before it was first shown.
    TKeysSheet* Sheet() const { return KeysSheet.get(); }

private:
    std::unique_ptr<TKeysSheet> KeysSheet;
};

}  // namespace Help
