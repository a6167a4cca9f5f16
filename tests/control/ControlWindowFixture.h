// The two windows of the program, created as the program creates them, over a world
// put back to its start state, and what a person does with them: typing, clicking,
// reading and dismissing the error box.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <ostream>

class QLineEdit;
class QWidget;

class ControlWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs Action and returns the text of the error box it caused (the box is then
    // dismissed with its OK button); an empty text when no box opened.
    QString ErrorBoxAfter(const std::function<void()>& Action);

    // Leaves the boxes to the test itself from now on, which answers them.
    void StopBoxWatch() { BoxWatch.stop(); }

private:
    void DismissBox();

    // Every modal box is read and dismissed as soon as it opens, so that no test
    // hangs on one; a box that no test waited for fails the test.
    QTimer BoxWatch;
    QStringList BoxTexts;
};

// The decimal separator of the locale the test runs under.
QString LocaleSeparator();
// A number written with "," in the test, as the user's locale writes it.
QString Local(QString Number);
// The same number with the separator that the user's locale does not take.
QString Foreign(QString Number);

// Replaces the text of an edit by Text, with the mouse and the keyboard.
void Type(QLineEdit* Edit, const QString& Text);
// A left click in the middle of a control.
void Click(QWidget* Control);

// Readable QString values in the messages of failed checks.
void PrintTo(const QString& Text, std::ostream* Out);
