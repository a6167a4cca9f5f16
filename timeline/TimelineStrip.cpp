#include "TimelineStrip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

#include "ScreenFit.h"
#include "Shell.h"
#include "TimelineBar.h"
#include "Unit1.h"
#include "ui_TimelineStrip.h"

namespace Timeline {

namespace {

void InstallToggleKey(QWidget* On, TTimelineStrip* Strip) {
    auto* Key = new QShortcut(QKeySequence(Qt::Key_L), On);
    Key->setContext(Qt::WindowShortcut);
    QObject::connect(Key, &QShortcut::activated, Strip,
                     [Strip] { Shell::Guarded([Strip] { Strip->Toggle(); }); });
}

}  // namespace

TTimelineStrip::TTimelineStrip(TForm1* View)
    : QWidget(View, Qt::Tool), View(View), Layout(new Ui::TTimelineStrip) {
    Layout->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Shown by a key in the view, it leaves the keyboard to the view.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    Layout->Bar->Attach(View);
    Entry = new QAction(QStringLiteral("Timeline\tL"), this);
    Entry->setCheckable(true);
    connect(Entry, &QAction::triggered, this, [this] { Shell::Guarded([this] { Toggle(); }); });
    // The view's keys work in its tool windows too: L and the undo keys, once each (two
    // keys alike would be ambiguous and do nothing).
    InstallToggleKey(View, this);
    View->installEventFilter(this);
}

TTimelineStrip::~TTimelineStrip() {
    delete Layout;
}

TTimelineBar* TTimelineStrip::Bar() const {
    return Layout->Bar;
}

void TTimelineStrip::Toggle() {
    setVisible(!isVisible());
}

bool TTimelineStrip::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == View && isVisible() &&
        (Event->type() == QEvent::Move || Event->type() == QEvent::Resize)) {
        PlaceBelowView();
    }
    return false;
}

void TTimelineStrip::showEvent(QShowEvent* Event) {
    PlaceBelowView();
    QWidget::showEvent(Event);
    Entry->setChecked(true);
}

void TTimelineStrip::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    Entry->setChecked(false);
}

// Just below the view's frame, as wide as the view; above it where the screen has no room
// below, and moved the least distance onto the screen where it has room on neither side.
void TTimelineStrip::PlaceBelowView() {
    const QRect ViewFrame = View->frameGeometry();
    const QRect Outer = frameGeometry();
    const QRect Client = geometry();
    const QMargins Border(Client.left() - Outer.left(), Client.top() - Outer.top(),
                          Outer.right() - Client.right(), Outer.bottom() - Client.bottom());
    const QSize Size = QSize(View->width(), sizeHint().height()).grownBy(Border);
    QRect Wanted(QPoint(ViewFrame.left(), ViewFrame.bottom() + 1), Size);
    if (QScreen* Screen = View->screen()) {
        const QRect Available = Screen->availableGeometry();
        if (Wanted.bottom() > Available.bottom() &&
            ViewFrame.top() - Size.height() >= Available.top()) {
            Wanted.moveBottom(ViewFrame.top() - 1);
        }
        Wanted = Shell::FitOnScreen(Wanted, Border, Available, Shell::TFit::Move);
    }
    resize(Wanted.size().shrunkBy(Border));
    move(Wanted.topLeft());
}

}  // namespace Timeline
