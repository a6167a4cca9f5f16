// The hints of the control window: every control of the layout has one, in English, and
// it shows when the pointer rests on the control.
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>

#include "ControlWindowFixture.h"
#include "Unit2.h"

namespace {

// Rests the pointer on the middle of Control, its window on top, and waits for its hint
// to show.
bool HintShowsOn(QWidget* Control) {
    QToolTip::hideText();
    Control->window()->raise();
    Control->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(Control->window()))
        return false;
    QTest::mouseMove(Control->window(), QPoint(1, 1));
    QTest::mouseMove(Control, Control->rect().center());
    return QTest::qWaitFor(
        [&] { return QToolTip::isVisible() && QToolTip::text() == Control->toolTip(); }, 5000);
}

TEST_F(ControlWindowTest, EveryControlOfTheLayoutHasAHintInEnglish) {
    const QRegularExpression Cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (QWidget* Control : Form2->findChildren<QWidget*>()) {
        const QString Name = Control->objectName();
        if (Name.isEmpty() || Name.startsWith(QStringLiteral("qt_")))
            continue;  // Qt's own parts of a control
        SCOPED_TRACE(Name.toStdString());
        EXPECT_FALSE(Control->toolTip().trimmed().isEmpty());
        EXPECT_FALSE(Control->toolTip().contains(Cyrillic)) << Control->toolTip().toStdString();
    }
    const struct {
        QWidget* Control;
        const char* Hint;
    } Sliders[] = {
        {Form2->TrackBar1, "Rotation about the x axis, degrees"},
        {Form2->TrackBar2, "Rotation about the y axis, degrees"},
        {Form2->TrackBar3, "Rotation about the z axis, degrees"},
    };
    for (const auto& Slider : Sliders)
        EXPECT_EQ(Slider.Control->toolTip(), Slider.Hint);
}

TEST_F(ControlWindowTest, AHintShowsWhereThePointerRests) {
    for (QWidget* Control :
         {static_cast<QWidget*>(Form2->Button2), static_cast<QWidget*>(Form2->TrackBar2),
          static_cast<QWidget*>(Form2->Label14)}) {
        SCOPED_TRACE(Control->objectName().toStdString());
        EXPECT_TRUE(HintShowsOn(Control)) << "shown: " << QToolTip::text().toStdString();
    }
    QToolTip::hideText();
}

}  // namespace
