// Answering a file dialog as a person does, from inside the dialog's own event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the next file dialog from inside its own event loop.
class TDialogAnswer {
public:
    explicit TDialogAnswer(std::function<void(QFileDialog*)> Answer) : Answer(std::move(Answer)) {
        Poll.setInterval(10);
        QObject::connect(&Poll, &QTimer::timeout, [this] { Look(); });
        Poll.start();
    }
    bool Answered() const { return Done; }
    // Answered, and the dialog is gone: what its answer started has come to its end.
    bool Finished() const { return Done && Seen.isNull(); }

private:
    void Look() {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Dialog == nullptr || !Dialog->isVisible()) {
            return;
        }
        Poll.stop();
        Done = true;
        Seen = Dialog;
        Answer(Dialog);
    }

    std::function<void(QFileDialog*)> Answer;
    QTimer Poll;
    bool Done = false;
    QPointer<QFileDialog> Seen;
};

// Types a name into the dialog's file name and presses Return.
inline void ChooseName(QFileDialog* Dialog, const QString& Name) {
    auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(Edit, nullptr);
    Edit->selectAll();
    QTest::keyClicks(Edit, Name);
    QTest::keyClick(Edit, Qt::Key_Return);
}
