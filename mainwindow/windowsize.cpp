#include "mainwindow/windowsize.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>

namespace {

// A layout converges in two or three widenings; the bound only guards
// against one that never does.
constexpr int kFitSteps = 8;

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
    if (!available.isValid() && window.screen()) {
        const QSize frame = window.frameGeometry().size() - window.geometry().size();
        available = window.screen()->availableSize() - frame;
    }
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
