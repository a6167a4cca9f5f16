#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace Shell {

namespace {

// How long after the first show the window is fitted again at each move and resize:
// the window manager frames it within this time.
constexpr int SettleMilliseconds = 3000;

// The start of a span of Length placed at Start, moved the least distance into the span
// from Low of AvailableLength; Low itself when it is longer than the span.
int IntoSpan(int Start, int Length, int Low, int AvailableLength) {
    return std::max(Low, std::min(Start, Low + AvailableLength - Length));
}

// The frame's size once the square client area is no wider or taller than the screen
// allows.
QSize ShrunkSquare(const QRect& Frame, const QMargins& Border, const QRect& Available) {
    const QSize Client = Frame.size().shrunkBy(Border);
    const QSize Room = Available.size().shrunkBy(Border);
    if (Client.width() <= Room.width() && Client.height() <= Room.height())
        return Frame.size();
    const int Side =
        std::max(1, std::min({Client.width(), Client.height(), Room.width(), Room.height()}));
    return QSize(Side, Side).grownBy(Border);
}

QRect AvailableAreaFor(const QWidget* Window, const QRect& Frame) {
    QScreen* Screen = QGuiApplication::screenAt(Frame.center());
    if (Screen == nullptr)
        Screen = Window->screen();
    return Screen != nullptr ? Screen->availableGeometry() : Frame;
}

// The window's frame around its client area, as the window system reports it (none
// before the window manager has framed the window).
QMargins BorderOf(const QWidget* Window) {
    const QRect Frame = Window->frameGeometry();
    const QRect Client = Window->geometry();
    return QMargins(Client.left() - Frame.left(), Client.top() - Frame.top(),
                    Frame.right() - Client.right(), Frame.bottom() - Client.bottom());
}

void FitWindow(QWidget* Window, TFit Fit) {
    const QRect Frame = Window->frameGeometry();
    const QMargins Border = BorderOf(Window);
    const QRect Placed = FitOnScreen(Frame, Border, AvailableAreaFor(Window, Frame), Fit);
    if (Placed.size() != Frame.size())
        Window->resize(Placed.size().shrunkBy(Border));
    if (Placed.topLeft() != Frame.topLeft())
        Window->move(Placed.topLeft());
}

// Fits its window again at every move and resize during the first moments after the
// window is first shown.
class TScreenKeeper : public QObject {
public:
    TScreenKeeper(QWidget* Window, TFit Fit) : QObject(Window), Window(Window), Fit(Fit) {
        Window->installEventFilter(this);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched != Window)
            return false;
        switch (Event->type()) {
            case QEvent::Show:
                if (!Shown) {
                    Shown = true;
                    QTimer::singleShot(SettleMilliseconds, this, [this] { Settled = true; });
                }
                Refit();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (Shown)
                    Refit();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // A frame that the window manager puts around the window only after the first moments
    // (on a busy machine) is fitted too, once.
    void Refit() {
        const QMargins Border = BorderOf(Window);
        const bool NewlyFramed = Border != KnownBorder;
        KnownBorder = Border;
        if ((!Settled || NewlyFramed) && !Fitting) {
            Fitting = true;
            FitWindow(Window, Fit);
            Fitting = false;
        }
    }

    QWidget* Window;
    TFit Fit;
    bool Shown = false;
    bool Settled = false;
    bool Fitting = false;
    QMargins KnownBorder;
};

}  // namespace

QRect FitOnScreen(const QRect& Frame, const QMargins& Border, const QRect& Available, TFit Fit) {
    const QSize Size =
        Fit == TFit::MoveShrinkSquare ? ShrunkSquare(Frame, Border, Available) : Frame.size();
    const int Left = IntoSpan(Frame.left(), Size.width(), Available.left(), Available.width());
    const int Top = IntoSpan(Frame.top(), Size.height(), Available.top(), Available.height());
    return QRect(QPoint(Left, Top), Size);
}

void PlaceOnScreen(QWidget* Window, const QPoint& DesignedPlace, TFit Fit) {
    Window->move(DesignedPlace);
    FitWindow(Window, Fit);
    new TScreenKeeper(Window, Fit);
}

}  // namespace Shell
