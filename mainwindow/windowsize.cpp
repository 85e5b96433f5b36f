#include "mainwindow/windowsize.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// A layout converges in two or three widenings; the bound only guards
// against one that never does.
constexpr int kFitSteps = 8;
// The frame assumed before the window manager has framed the window: a
// common title bar, thin borders and a grip along the lower edge (openbox's
// handle is 5 pixels). No side may be smaller than the real frame's: the
// window is placed by it, and until the real frame is known a window put
// against an edge stands over it by the difference.
constexpr QMargins kAssumedFrame(4, 32, 4, 8);

// Lays out what the last change asked for.
void SettleLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The most any page misses, each shown in turn. A page never shown has
// not laid out its widgets yet and asks for less than it will; the pages
// are switched with the tab widget's signals held, so nothing but the
// pages' layout notices.
int MissingWidthOfEveryPage(QTabWidget &pages)
{
    const QSignalBlocker quiet(&pages);
    const int shown = pages.currentIndex();
    int missing = 0;
    for (int i = 0; i < pages.count(); ++i) {
        pages.setCurrentIndex(i);
        SettleLayouts();
        missing = qMax(missing, WindowSize::MissingWidth(pages));
    }
    pages.setCurrentIndex(shown);
    SettleLayouts();
    return missing;
}

// The window's area moved as little as needed for its frame to lie within
// `available`, the top-left corner first.
QRect Placed(QRect client, QMargins frame, QRect available)
{
    QRect outer = client.marginsAdded(frame);
    if (outer.right() > available.right())
        outer.moveRight(available.right());
    if (outer.bottom() > available.bottom())
        outer.moveBottom(available.bottom());
    if (outer.left() < available.left())
        outer.moveLeft(available.left());
    if (outer.top() < available.top())
        outer.moveTop(available.top());
    return outer.marginsRemoved(frame);
}

// The window manager's frame around a shown window; null until it is known.
QMargins FrameOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void FitOnScreen(QMainWindow &window, QMargins frame)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    // At a fractional scale Qt rounds the frame to whole pixels of the
    // scaled desktop, which may leave it one pixel short.
    const qreal scale = window.devicePixelRatioF();
    if (!qFuzzyCompare(scale, std::round(scale)))
        frame += QMargins(1, 1, 1, 1);
    WindowSize::Fit(window, screen->availableGeometry(), frame);
}

// Fits the window once more when the window manager has framed it. The
// window need not move for that (a window manager may put the frame around
// it where it is), so its native window's exposures are watched as well as
// its moves and resizes.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QMainWindow &window) : QObject(&window), m_window(window)
    {
        window.windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Expose && type != QEvent::Move && type != QEvent::Resize)
            return false;
        const QMargins frame = FrameOf(m_window);
        if (frame.isNull())
            return false;
        watched->removeEventFilter(this);
        // Once the event is handled: the fit moves and resizes the window.
        QMainWindow *window = &m_window;
        QTimer::singleShot(0, window, [window, frame] { FitOnScreen(*window, frame); });
        deleteLater();
        return false;
    }

private:
    QMainWindow &m_window;
};

} // namespace

int WindowSize::MissingWidth(const QTabWidget &pages)
{
    const QWidget *page = pages.currentWidget();
    const auto *area = page ? page->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!area || !area->widget())
        return 0;
    const QWidget *content = area->widget();
    // A page taller than the window also shows its vertical bar.
    const int needed = qMax(content->minimumSizeHint().width(), content->minimumWidth())
                       + 2 * area->frameWidth()
                       + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    return qMax(0, needed - area->width());
}

QSize WindowSize::Opening(QSize current, int missingWidth, QSize least, QSize available)
{
    QSize size(current.width() + qMax(0, missingWidth), current.height());
    if (available.isValid())
        size = size.boundedTo(available);
    return size.expandedTo(least);
}

void WindowSize::FitToPages(QMainWindow &window, QSize available)
{
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    if (!pages)
        return;
    // The layout shares added width between the logger list and the pages,
    // so the pages' want is asked again after each widening.
    for (int step = 0; step < kFitSteps; ++step) {
        const QSize before = window.size();
        window.resize(Opening(before, MissingWidthOfEveryPage(*pages), window.minimumSizeHint(), available));
        SettleLayouts();
        if (window.size() == before)
            break;
    }
}

void WindowSize::Fit(QMainWindow &window, QRect available, QMargins frame)
{
    FitToPages(window, available.size().shrunkBy(frame));
    const QRect placed = Placed(window.geometry(), frame, available);
    if (placed != window.geometry())
        window.setGeometry(placed);
}

void WindowSize::FitToScreen(QMainWindow &window)
{
    const QMargins frame = FrameOf(window);
    if (!frame.isNull()) {
        FitOnScreen(window, frame);
        return;
    }
    FitOnScreen(window, kAssumedFrame);
    if (window.windowHandle())
        new FrameWatch(window);
}
