// The control window driven as a person drives it: typing into its edits, clicking its
// buttons, boxes and labels, moving its track bars, and reading what it shows.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>

#include <cstdint>
#include <fstream>

#include "BallEngine.h"
#include "ControlWidgets.h"
#include "ControlWindowFixture.h"
#include "CurrentFolder.h"
#include "Unit1.h"
#include "Unit2.h"

namespace {

// What "Info last Bol" shows, row by row: R, G, B, Poligons, Radius, Weight, Speed X,
// Speed Y, Coord X, Coord Y.
QStringList ShownLastBall() {
    QStringList Texts;
    // A label's place in this list is the row index used by ShownRowX below: 6 is Speed X and 8 is
    // Coord X, each followed by its Y.
    for (TLabel* Label :
         {Form2->Label25, Form2->Label26, Form2->Label27, Form2->Label28, Form2->Label29,
          Form2->Label30, Form2->Label31, Form2->Label32, Form2->Label33, Form2->Label34}) {
        Texts.append(Label->text());
    }
    return Texts;
}

// The same rows as the test writes them, with "," for the user's separator.
QStringList LocalRows(const QStringList& Rows) {
    QStringList Texts;
    for (const QString& Row : Rows) {
        Texts.append(Local(Row));
    }
    return Texts;
}

// What "Info" shows: Grav, Poteri, otstup X, otstup Y, otstup, delay.
QStringList ShownParameters() {
    QStringList Texts;
    for (TLabel* Label : {Form2->Label41, Form2->Label42, Form2->Label43, Form2->Label44,
                          Form2->Label45, Form2->Label46}) {
        Texts.append(Label->text());
    }
    return Texts;
}

// A click toggles a box, so all nine must be unchecked when this is called. A failed ASSERT leaves
// only this helper; the calling test goes on.
void CheckAllRandomBoxes() {
    for (QCheckBox* Box : {Form2->CheckBox7, Form2->CheckBox8, Form2->CheckBox9, Form2->CheckBox11,
                           Form2->CheckBox12, Form2->CheckBox3, Form2->CheckBox4, Form2->CheckBox5,
                           Form2->CheckBox6}) {
        Click(Box);
        ASSERT_TRUE(Box->isChecked()) << Box->objectName().toStdString();
    }
}

// Where a part of a track bar is drawn.
QRect SliderPart(TTrackBar* Bar, QStyle::SubControl Part) {
    // The style works out the groove and the thumb from this option alone, so its range, position
    // and ticks must be those of the bar. The result is in the bar's own coordinates, which the
    // mouse calls of QTest take.
    QStyleOptionSlider Option;
    Option.initFrom(Bar);
    Option.orientation = Bar->orientation();
    Option.minimum = Bar->minimum();
    Option.maximum = Bar->maximum();
    Option.sliderPosition = Bar->value();
    Option.sliderValue = Bar->value();
    Option.singleStep = Bar->singleStep();
    Option.pageStep = Bar->pageStep();
    Option.tickPosition = Bar->tickPosition();
    Option.tickInterval = Bar->tickInterval();
    Option.subControls = QStyle::SC_All;
    return Bar->style()->subControlRect(QStyle::CC_Slider, &Option, Part, Bar);
}

QString FloatMessage(const QString& Text) {
    return QStringLiteral("'%1' is not a valid floating point value.").arg(Text);
}
// The rejected text is quoted as it was typed: "20 " is expected back as '20 ', with its trailing
// space.
QString IntegerMessage(const QString& Text) {
    return QStringLiteral("'%1' is not a valid integer value.").arg(Text);
}

}  // namespace

TEST_F(ControlWindowTest, ShowsTheParametersAtStartAndDashesForTheBalls) {
    EXPECT_EQ(ShownParameters(), LocalRows({"9,81", "1", "0,05", "0,05", "0,01", "25"}));
    // The dash means that no count has been written yet, which is not the same as an empty list: a
    // click on this label turns it into "0", as a later test checks.
    EXPECT_EQ(Form2->Label14->text(), "-");
    EXPECT_EQ(ShownLastBall(), QStringList(10, QStringLiteral("-")));
    for (TLabel* Angle : {Form2->Label1, Form2->Label2, Form2->Label3}) {
        EXPECT_EQ(Angle->text(), "0");
    }
    EXPECT_EQ(Form2->Edit9->text(), Local("0,1"));
    EXPECT_FALSE(Form2->CheckBox1->isChecked());
    EXPECT_TRUE(Form2->CheckBox2->isChecked());
}

TEST_F(ControlWindowTest, IsAFixedToolWindowAtItsDesignedPlace) {
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), "Управляющее окно");
    EXPECT_EQ(Form2->windowType(), Qt::Tool);
    EXPECT_EQ(Form2->size(), QSize(617, 304));
    // Equal smallest and largest sizes are what keeps the window from being resized.
    EXPECT_EQ(Form2->minimumSize(), Form2->maximumSize());
    EXPECT_EQ(Form2->pos(), QPoint(434, 370));
}

TEST_F(ControlWindowTest, EveryCaptionIsWhole) {
    const struct {
        const char* Name;
        const char* Caption;
    } Captions[] = {
        {"GroupBox1", "Color"},
        {"GroupBox2", "Coord"},
        {"GroupBox3", "Speed"},
        {"GroupBox4", "Create"},
        {"GroupBox5", "Data"},
        {"GroupBox6", "Scale"},
        {"GroupBox7", "Change"},
        {"GroupBox8", "Info last Bol"},
        {"GroupBox9", "Info"},
        {"Button1", "Сбросить"},
        {"Button2", "Create"},
        {"Button3", "Изменить Гравитацию"},
        {"Button4", "Изменить Потери"},
        {"Button5", "Clear"},
        {"Button6", "Изменить отступ X"},
        {"Button7", "Изменить отступ Y"},
        {"Button8", "Изменить отступ"},
        {"Button9", "Изменить задержку"},
        {"Button10", "Удалить последний добавленный мяч"},
        {"Button11", "Взять данные из файла (Data.txt)"},
        {"Button12", "Обновить"},
        {"CheckBox1", "Wire"},
        {"CheckBox2", "Расширенный Render Физики"},
    };
    for (const auto& Row : Captions) {
        SCOPED_TRACE(Row.Name);
        QWidget* Control = Form2->findChild<QWidget*>(QString::fromLatin1(Row.Name));
        ASSERT_NE(Control, nullptr);
        // The captions hold Cyrillic letters in UTF-8, whereas the object names are plain ASCII,
        // for which fromLatin1 is enough.
        const QString Caption = QString::fromUtf8(Row.Caption);
        if (auto* Group = qobject_cast<QGroupBox*>(Control)) {
            EXPECT_EQ(Group->title(), Caption);
            // The 12 is room beyond the text itself: a title 40 pixels wide needs a group of at
            // least 52.
            EXPECT_LE(Group->fontMetrics().horizontalAdvance(Caption) + 12, Group->width());
        } else if (auto* Wrapped = qobject_cast<TWrapButton*>(Control)) {
            EXPECT_EQ(Wrapped->text(), Caption);
            // The wrapping button is tried before the plain push button, so its caption is
            // measured as wrapped lines in its own area and not as one long line.
            const QRect Area = Wrapped->CaptionRect();
            const QFontMetrics Metrics(Wrapped->CaptionFont());
            // The text is laid out inside Area with word wrap, but the rectangle returned may be
            // larger than Area when the lines don't fit. That is why the contains check below can
            // detect a cut caption.
            const QRect Needed =
                Metrics.boundingRect(Area, Qt::AlignCenter | Qt::TextWordWrap, Caption);
            EXPECT_TRUE(Area.contains(Needed)) << Needed.width() << "x" << Needed.height();
        } else if (auto* Box = qobject_cast<QCheckBox*>(Control)) {
            EXPECT_EQ(Box->text(), Caption);
            QStyleOptionButton Option;
            Option.initFrom(Box);
            const QRect Text =
                Box->style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, Box);
            // The caption starts to the right of the check mark: with its contents at 20 and a
            // caption 60 pixels wide, the box must be at least 80 wide.
            EXPECT_LE(Text.left() + Box->fontMetrics().horizontalAdvance(Caption), Box->width());
        } else if (auto* Button = qobject_cast<QPushButton*>(Control)) {
            EXPECT_EQ(Button->text(), Caption);
            EXPECT_LE(Button->fontMetrics().horizontalAdvance(Caption) + 4, Button->width());
        } else {
            ADD_FAILURE() << "unexpected kind of control";
        }
    }
}

TEST_F(ControlWindowTest, TabGoesThroughEachGroupInItsOrder) {
    Form2->activateWindow();
    // Keyboard focus belongs to the active window; without this wait focusWidget could still be
    // null in the loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form2));
    // Edit1 stands at both ends: the 38 steps pass through 37 controls and then show that Tab
    // wraps round to the first. The test gives no control the focus itself, so the window must
    // open with it on Edit1.
    const QStringList Expected = {
        "Edit1",    "Edit2",     "Edit3",     "CheckBox7",  "CheckBox8",  "CheckBox9", "Edit6",
        "Edit7",    "CheckBox5", "CheckBox6", "Edit4",      "Edit5",      "CheckBox3", "CheckBox4",
        "Edit8",    "Edit9",     "Edit10",    "CheckBox11", "CheckBox12", "Button2",   "Button11",
        "Button1",  "TrackBar1", "TrackBar2", "TrackBar3",  "Edit11",     "Button3",   "Button4",
        "Button6",  "Button7",   "Button8",   "Button9",    "Button5",    "CheckBox1", "CheckBox2",
        "Button10", "Button12",  "Edit1"};
    QStringList Visited;
    for (qsizetype Step = 0; Step < Expected.size(); ++Step) {
        QWidget* Focus = QApplication::focusWidget();
        ASSERT_NE(Focus, nullptr);
        // The name is noted before Tab is pressed, so the first entry is the control that had the
        // focus at the start.
        Visited.append(Focus->objectName());
        QTest::keyClick(Focus, Qt::Key_Tab);
    }
    EXPECT_EQ(Visited, Expected);
}

TEST_F(ControlWindowTest, LabelsStayInsideTheirGroupAndClearOfTheirNeighbours) {
    // Long read-outs too: a 15-digit number and the largest delay.
    Type(Form2->Edit1, Local("0,123456789012345"));
    Click(Form2->Button2);
    // The delay is stored unsigned, so -1 becomes 4294967295, ten digits long. Button9 only stores
    // it; Button12 then writes it to the label.
    Type(Form2->Edit11, "-1");
    Click(Form2->Button9);
    Click(Form2->Button12);
    // Without the long text in place the geometry checks below would prove little, so the test
    // stops here.
    ASSERT_EQ(Form2->Label46->text(), "4294967295");
    for (TLabel* Label : Form2->findChildren<TLabel*>()) {
        SCOPED_TRACE(Label->objectName().toStdString() + " " + Label->text().toStdString());
        QWidget* Parent = Label->parentWidget();
        // QRect::right() is the last column inside the rectangle. In a parent 100 wide the columns
        // end at 99, so the label must end at 98 or before, which leaves one column free.
        EXPECT_LE(Label->geometry().right(), Parent->width() - 2);
        EXPECT_LE(Label->fontMetrics().horizontalAdvance(Label->text()), Label->width());
        // Direct children of one parent share its coordinates, so their rectangles can be compared
        // as they are.
        for (QWidget* Sibling : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (Sibling != Label) {
                EXPECT_FALSE(Label->geometry().intersects(Sibling->geometry()))
                    << "overlaps " << Sibling->objectName().toStdString();
            }
        }
    }
}

TEST_F(ControlWindowTest, CreateWithTheInitialTextsMakesAWhiteBallAtTheCentre) {
    Click(Form2->Button2);
    // A fatal check, because BallHead is dereferenced on the next line and an empty list has no
    // ball there.
    ASSERT_EQ(BallEngine::BallCount(), 1);
    const BallEngine::TBall& Ball = *BallEngine::BallHead;
    EXPECT_EQ(Ball.ColorR, 1.0);
    EXPECT_EQ(Ball.ColorG, 1.0);
    EXPECT_EQ(Ball.ColorB, 1.0);
    // The comparison is exact: the text of Edit9 must convert to the same double as the literal
    // 0.1.
    EXPECT_EQ(Ball.Radius, 0.1);
    EXPECT_EQ(Ball.Weight, 1.0);
    EXPECT_EQ(Ball.Polygons, 20);
    EXPECT_EQ(Ball.SpeedX, 0.0);
    EXPECT_EQ(Ball.X, 0.0);
    EXPECT_EQ(ShownLastBall(), LocalRows({"1", "1", "1", "20", "0,1", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(Form2->Label14->text(), "1");
}

TEST_F(ControlWindowTest, AllRandomCreatesFollowTheRunsFixedSequence) {
    CheckAllRandomBoxes();
    Click(Form2->Button2);
    // These rows hold because SetUp puts the random seed back to 0. They depend on the number and
    // order of the draws in a create, so a draw added, dropped or moved there changes the values
    // after it. Polygons stays at 20 because none of the nine boxes draws it.
    EXPECT_EQ(ShownLastBall(),
              LocalRows({"0", "0,03", "0,86", "20", "0,1", "5,4", "0,33", "0,16", "-3,1", "-1,2"}));
    EXPECT_EQ(Form2->Label14->text(), "1");
    Click(Form2->Button2);
    EXPECT_EQ(ShownLastBall(), LocalRows({"0,42", "0,08", "0,47", "20", "0,03", "16,8", "0,03",
                                          "0,15", "3,7", "-1,2"}));
    EXPECT_EQ(Form2->Label14->text(), "2");
    ASSERT_EQ(BallEngine::BallCount(), 2);
    const BallEngine::TBall& Newest = *BallEngine::BallHead;
    // The expected values are written as a whole number over 100, or over 10 for the weight, so
    // that they match to the last bit: 168 / 10.0 is the 16,8 shown above.
    EXPECT_EQ(Newest.ColorR, 42 / 100.0);
    EXPECT_EQ(Newest.ColorG, 8 / 100.0);
    EXPECT_EQ(Newest.ColorB, 47 / 100.0);
    EXPECT_EQ(Newest.Radius, 3 / 100.0);
    EXPECT_EQ(Newest.Weight, 168 / 10.0);
    // New balls go in at the head of the list, so Next leads from the second ball to the first.
    const BallEngine::TBall& Oldest = *Newest.Next;
    EXPECT_EQ(Oldest.ColorB, 86 / 100.0);
    EXPECT_EQ(Oldest.Weight, 54 / 10.0);
}

TEST_F(ControlWindowTest, OnlyTheCheckedBoxesDraw) {
    // Only the red is drawn here, so each create uses up a single draw. The first gives 0 and the
    // second 0,03, the same two numbers that the test above shows as the red and green of its
    // first ball. Green comes from the typed 0,5 and blue from its initial 1.
    Click(Form2->CheckBox7);
    Type(Form2->Edit2, Local("0,5"));
    Click(Form2->Button2);
    Click(Form2->Button2);
    EXPECT_EQ(ShownLastBall(),
              LocalRows({"0,03", "0,5", "1", "20", "0,1", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(BallEngine::BallHead->Next->ColorR, 0.0);
}

namespace {

// The group of the creation panel with the title a person reads.
QGroupBox* GroupTitled(const QString& Title) {
    for (QGroupBox* Group : Form2->findChildren<QGroupBox*>()) {
        if (Group->title() == Title) {
            return Group;
        }
    }
    // ASSERT macros need a function that returns void, so the failure is recorded and null
    // returned, for the caller to check.
    ADD_FAILURE() << "no group " << Title.toStdString();
    return nullptr;
}

// The edit on the row of the group's label Caption: where a person types that value.
QLineEdit* EditBeside(QGroupBox* Group, const QString& Caption) {
    for (TLabel* Label : Group->findChildren<TLabel*>()) {
        if (Label->text() != Caption) {
            continue;
        }
        // The edit is found by height: the middle of the label must lie between the top and bottom
        // of the edit. A label centred at 26 matches an edit from 16 to 36. Both positions are
        // relative to their parents, so this holds for labels and edits placed directly in the
        // group.
        const int Row = Label->geometry().center().y();
        for (QLineEdit* Edit : Group->findChildren<QLineEdit*>()) {
            if (Edit->geometry().top() <= Row && Row <= Edit->geometry().bottom()) {
                return Edit;
            }
        }
    }
    ADD_FAILURE() << "no edit beside " << Caption.toStdString();
    return nullptr;
}

}  // namespace

TEST_F(ControlWindowTest, CreateTakesEachValueFromTheEditBesideItsLabel) {
    struct TCase {
        const char* Group;
        // Pointers to members let one loop check the coordinates and the speeds of the new ball.
        double BallEngine::TBall::*FieldX;
        double BallEngine::TBall::*FieldY;
        int ShownRowX;  // in "Info last Bol"
    };
    const TCase Cases[] = {
        {"Coord", &BallEngine::TBall::X, &BallEngine::TBall::Y, 8},
        {"Speed", &BallEngine::TBall::SpeedX, &BallEngine::TBall::SpeedY, 6},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Group);
        QGroupBox* Group = GroupTitled(QString::fromLatin1(Case.Group));
        ASSERT_NE(Group, nullptr);
        QLineEdit* EditX = EditBeside(Group, QStringLiteral("X"));
        QLineEdit* EditY = EditBeside(Group, QStringLiteral("Y"));
        // Two labels that lead to the same edit would make the second value overwrite the first,
        // so the edits must differ too.
        ASSERT_TRUE(EditX != nullptr && EditY != nullptr && EditX != EditY);
        // The two values differ in size and sign, so exchanged fields would show. Both are exact
        // in binary, which suits the exact comparison.
        Type(EditX, Local("0,25"));
        Type(EditY, Local("-0,375"));
        Click(Form2->Button2);
        const BallEngine::TBall& Ball = *BallEngine::BallHead;
        EXPECT_EQ(Ball.*Case.FieldX, 0.25);
        EXPECT_EQ(Ball.*Case.FieldY, -0.375);
        const QStringList Shown = ShownLastBall();
        // For "Coord" this takes rows 8 and 9, for "Speed" rows 6 and 7.
        EXPECT_EQ(Shown.mid(Case.ShownRowX, 2), LocalRows({"0,25", "-0,375"}));
        // Back to zero, so that the values of this case don't reach the ball of the next one.
        Type(EditX, "0");
        Type(EditY, "0");
    }
}

TEST_F(ControlWindowTest, AFailedCreateAddsNothingAndKeepsTheDrawsItMade) {
    // Red, green and blue are drawn before the radius text is converted, so the failing click
    // below uses up three draws although it makes no ball.
    for (QCheckBox* Box : {Form2->CheckBox7, Form2->CheckBox8, Form2->CheckBox9}) {
        Click(Box);
    }
    Type(Form2->Edit9, "r");
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button2); }), FloatMessage("r"));
    EXPECT_EQ(BallEngine::BallCount(), 0);
    EXPECT_EQ(Form2->Label14->text(), "-");
    EXPECT_EQ(ShownLastBall(), QStringList(10, QStringLiteral("-")));
    // A failed create must leave the timer enabled.
    EXPECT_TRUE(Form1->Timer1->Enabled());

    Type(Form2->Edit9, Local("0,1"));
    Click(Form2->Button2);
    // The colours are draws four to six of the sequence. Had the failed click given its draws
    // back, they would be 0, 0,03 and 0,86 again.
    EXPECT_EQ(ShownLastBall(),
              LocalRows({"0,2", "0,27", "0,67", "20", "0,1", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(Form2->Label14->text(), "1");
}

TEST_F(ControlWindowTest, ARadiusWithTheOtherSeparatorIsRejected) {
    // Where the locale writes a comma this types "0.1", and where it writes a point "0,1".
    Type(Form2->Edit9, Foreign("0,1"));
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button2); }), FloatMessage(Foreign("0,1")));
    EXPECT_EQ(BallEngine::BallCount(), 0);
}

TEST_F(ControlWindowTest, ABadPolygonTextFailsAfterTheDrawsAndChangesNothing) {
    // No box is checked yet, so this ball takes no draw and the sequence is still at its start
    // when the bad texts begin.
    Click(Form2->Button2);
    const QStringList Before = ShownLastBall();
    Click(Form2->CheckBox7);
    // Five bad texts mean five draws of red. Among them are the empty text and "20 ", so an
    // integer field takes no trailing blank.
    for (const char* BadText : {"abc", "20.5", "", "20 ", "2,5"}) {
        const QString Bad = QString::fromLatin1(BadText);
        SCOPED_TRACE(BadText);
        Type(Form2->Edit8, Bad);
        EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button2); }), IntegerMessage(Bad));
        EXPECT_EQ(BallEngine::BallCount(), 1);
        // The rows of the last ball change with a successful create only, not with a failed one.
        EXPECT_EQ(ShownLastBall(), Before);
        EXPECT_EQ(Form2->Label14->text(), "1");
    }
    // Each failed click drew its red; the next click takes the sixth draw.
    Type(Form2->Edit8, "$10");
    Click(Form2->Button2);
    EXPECT_EQ(Form2->Label28->text(), "16");
    // The same 0,67 is the blue of the ball in AFailedCreateAddsNothingAndKeepsTheDrawsItMade,
    // where it is the sixth draw as well.
    EXPECT_EQ(BallEngine::BallHead->ColorR, 67 / 100.0);
}

TEST_F(ControlWindowTest, GravityTakesTheUsersSeparatorAndShowsAfterRefresh) {
    Type(Form2->Edit11, Local("2,5"));
    Click(Form2->Button3);
    EXPECT_EQ(BallEngine::Gravity, 2.5);
    // Button3 writes the parameter alone, so the label keeps its old number until Button12
    // refreshes it.
    EXPECT_EQ(Form2->Label41->text(), Local("9,81"));
    Click(Form2->Button12);
    EXPECT_EQ(Form2->Label41->text(), Local("2,5"));

    Type(Form2->Edit11, Foreign("3,5"));
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button3); }), FloatMessage(Foreign("3,5")));
    EXPECT_EQ(BallEngine::Gravity, 2.5);
}

TEST_F(ControlWindowTest, EachChangeButtonSetsItsParameter) {
    const struct {
        QPushButton* Button;
        // The address of the engine's own variable, so each check reads the value as it is after
        // the click.
        const double* Parameter;
        TLabel* Shown;
        const char* Typed;
        double Expected;
    } Rows[] = {
        {Form2->Button3, &BallEngine::Gravity, Form2->Label41, "-3", -3.0},
        {Form2->Button4, &BallEngine::Losses, Form2->Label42, "0,75", 0.75},
        {Form2->Button6, &BallEngine::OffsetX, Form2->Label43, "0", 0.0},
        {Form2->Button7, &BallEngine::OffsetY, Form2->Label44, " 1E-5 ", 1e-5},
        {Form2->Button8, &BallEngine::Offset, Form2->Label45, "1", 1.0},
    };
    // The rows include a negative gravity and an offset of zero, both of which must be taken. The
    // blanks around 1E-5 must be taken too, unlike the blank after an integer.
    for (const auto& Row : Rows) {
        SCOPED_TRACE(Row.Button->text().toStdString());
        const QString Typed = Local(QString::fromLatin1(Row.Typed));
        Type(Form2->Edit11, Typed);
        Click(Row.Button);
        EXPECT_EQ(*Row.Parameter, Row.Expected);
        Click(Form2->Button12);
        // The label must show the number in the form typed, without the blanks: " 1E-5 " comes
        // back as "1E-5".
        EXPECT_EQ(Row.Shown->text(), Typed.trimmed());

        // A bad text after a good one shows that the failed conversion leaves the parameter at the
        // value just set.
        Type(Form2->Edit11, "x");
        EXPECT_EQ(ErrorBoxAfter([&] { Click(Row.Button); }), FloatMessage("x"));
        EXPECT_EQ(*Row.Parameter, Row.Expected);
    }
}

TEST_F(ControlWindowTest, TheDelayIsAnIntegerStoredAsAnUnsignedInterval) {
    Type(Form2->Edit11, "-1");
    Click(Form2->Button9);
    EXPECT_EQ(Form1->Timer1->Interval(), 4294967295u);
    // 25 is the delay from the start; the label waits for Button12 like those of the other
    // parameters.
    EXPECT_EQ(Form2->Label46->text(), "25");
    Click(Form2->Button12);
    EXPECT_EQ(Form2->Label46->text(), "4294967295");

    // Fractions fail here whichever separator they use, and so does the empty text; the interval
    // keeps the value stored before.
    for (const QString& Bad : {Local("2,5"), QString("1.5"), QString("")}) {
        Type(Form2->Edit11, Bad);
        EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button9); }), IntegerMessage(Bad));
        EXPECT_EQ(Form1->Timer1->Interval(), 4294967295u);
    }

    Type(Form2->Edit11, "0");
    Click(Form2->Button9);
    EXPECT_EQ(Form1->Timer1->Interval(), 0u);
    // Hexadecimal again: $19 is 16 + 9 = 25, the delay from the start.
    Type(Form2->Edit11, "$19");
    Click(Form2->Button9);
    Click(Form2->Button12);
    EXPECT_EQ(Form2->Label46->text(), "25");
}

TEST_F(ControlWindowTest, TrackBarsFollowTheKeysAndTheMouse) {
    TTrackBar* Bar = Form2->TrackBar2;
    // A click in the channel left of the thumb moves it towards the click.
    const QRect Groove = SliderPart(Bar, QStyle::SC_SliderGroove);
    // The bar stands at 0, the middle of its range from -180 to 180, so a point 4 pixels from the
    // left end of the groove lies left of the thumb. How far the click moves it is left open; the
    // checks ask for a negative value that the angle and the label share.
    QTest::mouseClick(Bar, Qt::LeftButton, {}, QPoint(Groove.left() + 4, Groove.center().y()));
    EXPECT_LT(Bar->value(), 0);
    EXPECT_EQ(RotY, Bar->value());
    EXPECT_EQ(Form2->Label2->text(), QString::number(Bar->value()));

    const struct {
        Qt::Key Key;
        int Expected;
    } Keys[] = {{Qt::Key_End, 180},     {Qt::Key_Home, -180}, {Qt::Key_Right, -179},
                {Qt::Key_PageUp, -177}, {Qt::Key_Left, -178}, {Qt::Key_PageDown, -180}};
    // Each row goes on from the value the row before it left, so their order matters. From -180
    // Right adds 1 to give -179, PageUp adds 2 to give -177, Left takes 1 for -178 and PageDown
    // takes 2 for -180.
    for (const auto& Row : Keys) {
        QTest::keyClick(Bar, Row.Key);
        EXPECT_EQ(RotY, Row.Expected);
        EXPECT_EQ(Form2->Label2->text(), QString::number(Row.Expected));
    }
    // Moving the second bar must leave the angles of the other two axes alone.
    EXPECT_EQ(RotX, 0.0);
    EXPECT_EQ(RotZ, 0.0);

    // Dragging the thumb past the right end.
    const QPoint Thumb = SliderPart(Bar, QStyle::SC_SliderHandle).center();
    const QPoint PastTheEnd(Bar->width() + 20, Thumb.y());
    // The keys left the bar at -180, so the drag starts at the left end and crosses the whole
    // range. The release lies 20 pixels beyond the widget, and the value must stop at 180.
    QTest::mousePress(Bar, Qt::LeftButton, {}, Thumb);
    QTest::mouseMove(Bar, QPoint(Bar->width() / 2, Thumb.y()));
    QTest::mouseMove(Bar, PastTheEnd);
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, PastTheEnd);
    EXPECT_EQ(RotY, 180.0);
    EXPECT_EQ(Form2->Label2->text(), "180");
}

TEST_F(ControlWindowTest, ResetBringsEveryBarBackAndFiresNothingForABarAtZero) {
    // The first and third bars go to opposite ends while the second stays at 0, the case the reset
    // has to treat differently.
    QTest::keyClick(Form2->TrackBar1, Qt::Key_End);
    QTest::keyClick(Form2->TrackBar3, Qt::Key_Home);
    ASSERT_EQ(RotX, 180.0);
    ASSERT_EQ(RotZ, -180.0);
    // An angle set behind the bar's back shows whether the bar's handler ran.
    RotY = 7;
    Click(Form2->Button1);
    EXPECT_EQ(RotX, 0.0);
    // Setting a bar to the value it already has reports no change, so the handler that would write
    // 0 into RotY doesn't run and the 7 stays. The other two bars really move, and their angles
    // follow.
    EXPECT_EQ(RotY, 7.0);
    EXPECT_EQ(RotZ, 0.0);
    for (TTrackBar* Bar : {Form2->TrackBar1, Form2->TrackBar2, Form2->TrackBar3}) {
        EXPECT_EQ(Bar->value(), 0);
    }
    for (TLabel* Angle : {Form2->Label1, Form2->Label2, Form2->Label3}) {
        EXPECT_EQ(Angle->text(), "0");
    }
}

TEST_F(ControlWindowTest, WireAndExtendedPhysicsFollowTheirBoxes) {
    // The boxes start in opposite states, Wire off and the physics on, so the first click turns
    // one on and the other off.
    Click(Form2->CheckBox1);
    EXPECT_TRUE(BallEngine::WireMode);
    Click(Form2->CheckBox2);
    EXPECT_FALSE(BallEngine::ExtendedPhysics);
    // The space key toggles the focused box without the mouse and brings both settings back to
    // where they started.
    QTest::keyClick(Form2->CheckBox1, Qt::Key_Space);
    EXPECT_FALSE(BallEngine::WireMode);
    QTest::keyClick(Form2->CheckBox2, Qt::Key_Space);
    EXPECT_TRUE(BallEngine::ExtendedPhysics);
}

TEST_F(ControlWindowTest, ClearAndRemoveNewestShowTheCountAndLeaveTheLastBallShown) {
    // A click on the count refreshes it, which turns the initial dash into the 0 of the empty
    // list.
    Click(Form2->Label14);
    EXPECT_EQ(Form2->Label14->text(), "0");
    Click(Form2->Button2);
    Type(Form2->Edit1, "0");
    Click(Form2->Button2);
    Click(Form2->Button2);
    ASSERT_EQ(Form2->Label14->text(), "3");
    // Three balls exist now, the first white and the later two with red at 0; these rows describe
    // the third.
    const QStringList Shown = ShownLastBall();

    Type(Form2->Edit1, Local("0,5"));
    Click(Form2->Button2);
    // This removes the fourth ball, whose red is 0,5. The head is then the third ball again with
    // red 0, but the rows go on showing the removed one.
    Click(Form2->Button10);
    EXPECT_EQ(Form2->Label14->text(), "3");
    EXPECT_EQ(BallEngine::BallHead->ColorR, 0.0);
    EXPECT_EQ(Form2->Label25->text(), Local("0,5"));

    Click(Form2->Button5);
    EXPECT_EQ(Form2->Label14->text(), "0");
    EXPECT_EQ(BallEngine::BallCount(), 0);
    EXPECT_EQ(Form2->Label25->text(), Local("0,5"));
    // The rows still describe the fourth ball, so they differ from those saved after the third.
    EXPECT_NE(Shown, ShownLastBall());

    // Removing from an empty list must change nothing and leave the count at 0.
    Click(Form2->Button10);
    EXPECT_EQ(Form2->Label14->text(), "0");
}

// Enters a folder before the windows are created, so that Button11 finds the Data.txt a test
// writes through WriteDataFile, or none if the test writes none.
class ControlWindowLoadTest : public ControlWindowTest {
protected:
    void SetUp() override {
        // A fatal failure here keeps the body of the test from running.
        ASSERT_TRUE(Folder.Entered());
        ControlWindowTest::SetUp();
    }
    void WriteDataFile(const char* Text) { Folder.Write(QStringLiteral("Data.txt"), Text); }

private:
    TCurrentFolder Folder;
};

TEST_F(ControlWindowLoadTest, AMissingFileShowsTheErrorAndKeepsTheListAndTheCount) {
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button11); }), "File not found.");
    // A failed load doesn't write the count, so the dash is still there; the second round below
    // repeats the failure with one ball in the list.
    EXPECT_EQ(Form2->Label14->text(), "-");
    Click(Form2->Button2);
    EXPECT_EQ(ErrorBoxAfter([] { Click(Form2->Button11); }), "File not found.");
    EXPECT_EQ(BallEngine::BallCount(), 1);
    EXPECT_EQ(Form2->Label14->text(), "1");
}

TEST_F(ControlWindowLoadTest, AGoodFileAddsItsBallsAndShowsTheCountButNotTheirValues) {
    Click(Form2->Button2);
    const QStringList Shown = ShownLastBall();
    // Each line is one ball of ten numbers, the polygons first. The fractions have a point and
    // don't go through Local, since the file doesn't follow the user's separator.
    WriteDataFile("20 0.2 1 0.5 0.5 0.5 1 1 0.01 0.01\n30 0.3 2 1 0 0 -1 -1 0.02 0.02\n");
    Click(Form2->Button11);
    EXPECT_EQ(BallEngine::BallCount(), 3);
    EXPECT_EQ(Form2->Label14->text(), "3");
    // The lines are added in their order, so the ball of the last line, with 30 polygons, ends up
    // at the head. The clicked ball and the two loaded ones make 3.
    EXPECT_EQ(BallEngine::BallHead->Polygons, 30);
    // The rows still show the ball made by the click, because loading refreshes the count alone.
    EXPECT_EQ(ShownLastBall(), Shown);
}
