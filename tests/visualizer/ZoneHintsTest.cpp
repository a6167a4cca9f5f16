// The hints of the visualizer's click zones: each says what a click there does, and it
// shows when the pointer rests on the zone.
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "VisualizerFixture.h"

using namespace VisualizerTest;

namespace {

TEST_F(Visualizer, EachClickZoneShowsItsHintWhereThePointerRests) {
    const struct {
        TClickZone* Zone;
        const char* Hint;
    } Zones[] = {
        {Form1->Image1,
         "A click here switches the lighting on: the balls are drawn as shaded spheres."},
        {Form1->Image2,
         "A click here switches the lighting off: the balls are drawn in their flat colours."},
        {Form1->Image3,
         "A click here counts the contacts between the balls for one minute, then "
         "a box shows how many there were."},
    };
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    for (const auto& Zone : Zones) {
        SCOPED_TRACE(Zone.Hint);
        EXPECT_EQ(Zone.Zone->toolTip(), Zone.Hint);
        QToolTip::hideText();
        QTest::mouseMove(Form1, QPoint(300, 300));
        // The middle of the zone's own part: Image2 lies over the last row of Image1.
        QTest::mouseMove(Zone.Zone, Zone.Zone->rect().center());
        EXPECT_TRUE(
            WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == Zone.Hint; }, 5000))
            << "shown: " << QToolTip::text().toStdString();
    }
    QToolTip::hideText();
    EXPECT_FALSE(Form1->Timer2->Enabled()) << "resting the pointer started a measurement";
}

}  // namespace
