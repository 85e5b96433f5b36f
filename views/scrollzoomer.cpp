#include "views/scrollzoomer.h"

#include "views/scrollbar.h"

#include <QChildEvent>
#include <QResizeEvent>

#include <qwt_plot.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <QFrame>

namespace {
int Opposite(int axis)
{
    switch (axis) {
    case QwtPlot::xBottom:
        return QwtPlot::xTop;
    case QwtPlot::xTop:
        return QwtPlot::xBottom;
    case QwtPlot::yLeft:
        return QwtPlot::yRight;
    default:
        return QwtPlot::yLeft;
    }
}

int FrameWidth(const QWidget *canvas)
{
    const auto *frame = qobject_cast<const QFrame *>(canvas);
    return frame ? frame->frameWidth() : 0;
}
} // namespace

ScrollZoomer::ScrollZoomer(QWidget *canvas) : QwtPlotZoomer(canvas) {}

// The bars and the corner widget are children of the canvas and go with it.
ScrollZoomer::~ScrollZoomer() = default;

ScrollBar *ScrollZoomer::existingBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Vertical ? m_vertical : m_horizontal;
}

ScrollBar *ScrollZoomer::scrollBarFor(Qt::Orientation orientation)
{
    ScrollBar *&bar = orientation == Qt::Vertical ? m_vertical : m_horizontal;
    if (bar == nullptr) {
        bar = new ScrollBar(orientation, canvas());
        bar->hide();
        connect(bar, qOverload<Qt::Orientation, double, double>(&ScrollBar::valueChanged), this,
                &ScrollZoomer::scrollBarMoved);
    }
    return bar;
}

bool ScrollZoomer::scrollBarNeeded(Qt::Orientation orientation) const
{
    const QRectF base = zoomBase();
    const QRectF rect = zoomRect();
    if (orientation == Qt::Horizontal)
        return rect.left() > base.left() || base.right() > rect.right();
    return rect.top() > base.top() || base.bottom() > rect.bottom();
}

int ScrollZoomer::marginAxis(Qt::Orientation orientation) const
{
    return Opposite(orientation == Qt::Horizontal ? xAxis() : yAxis());
}

void ScrollZoomer::refreshBar(Qt::Orientation orientation, bool needed)
{
    QwtPlotLayout *layout = plot()->plotLayout();
    const int axis = marginAxis(orientation);
    ScrollBar *bar = existingBar(orientation);
    if (!needed) {
        if (bar != nullptr && bar->isVisibleTo(canvas())) {
            bar->hide();
            layout->setCanvasMargin(layout->canvasMargin(axis) - bar->thickness(), axis);
        }
        return;
    }
    bar = scrollBarFor(orientation);
    bar->setPalette(plot()->palette());
    const QRectF base = zoomBase();
    const QRectF rect = zoomRect();
    if (orientation == Qt::Horizontal) {
        const QwtScaleDiv &div = plot()->axisScaleDiv(xAxis());
        bar->setReversed(div.lowerBound() > div.upperBound());
        bar->setBase(base.left(), base.right());
        bar->moveSlider(rect.left(), rect.right());
    } else {
        // The bar's ticks grow downwards; an upward y axis runs against them.
        const QwtScaleDiv &div = plot()->axisScaleDiv(yAxis());
        bar->setReversed(div.lowerBound() < div.upperBound());
        bar->setBase(base.top(), base.bottom());
        bar->moveSlider(rect.top(), rect.bottom());
    }
    if (!bar->isVisibleTo(canvas())) {
        bar->show();
        layout->setCanvasMargin(layout->canvasMargin(axis) + bar->thickness(), axis);
    }
}

void ScrollZoomer::refreshScrollBars()
{
    if (canvas() == nullptr)
        return;
    const bool horizontal = scrollBarNeeded(Qt::Horizontal);
    const bool vertical = scrollBarNeeded(Qt::Vertical);
    refreshBar(Qt::Horizontal, horizontal);
    refreshBar(Qt::Vertical, vertical);
    if (horizontal && vertical) {
        if (m_corner == nullptr) {
            m_corner = new QWidget(canvas());
            m_corner->setAutoFillBackground(true);
        }
        m_corner->setPalette(plot()->palette());
        m_corner->show();
    } else if (m_corner != nullptr) {
        m_corner->hide();
    }
    placeScrollBars(canvas()->contentsRect());
    plot()->updateLayout();
}

void ScrollZoomer::placeScrollBars(const QRect &rect)
{
    const bool hShown = m_horizontal != nullptr && m_horizontal->isVisibleTo(canvas());
    const bool vShown = m_vertical != nullptr && m_vertical->isVisibleTo(canvas());
    const int hThick = m_horizontal ? m_horizontal->thickness() : 0;
    const int vThick = m_vertical ? m_vertical->thickness() : 0;
    const int hAxis = marginAxis(Qt::Horizontal);
    const int vAxis = marginAxis(Qt::Vertical);
    int hx = rect.left();
    const int hy = hAxis == QwtPlot::xTop ? rect.top() : rect.bottom() - hThick + 1;
    int hWidth = rect.width();
    if (vShown) {
        hWidth -= vThick;
        if (vAxis == QwtPlot::yLeft)
            hx += vThick;
    }
    if (hShown)
        m_horizontal->setGeometry(hx, hy, hWidth, hThick);
    const int vx = vAxis == QwtPlot::yLeft ? rect.left() : rect.right() - vThick + 1;
    int vy = rect.top();
    int vHeight = rect.height();
    if (hShown) {
        vHeight -= hThick;
        if (hAxis == QwtPlot::xTop)
            vy += hThick;
    }
    if (vShown)
        m_vertical->setGeometry(vx, vy, vThick, vHeight);
    if (hShown && vShown && m_corner != nullptr)
        m_corner->setGeometry(vx, hy, vThick, hThick);
}

bool ScrollZoomer::eventFilter(QObject *object, QEvent *event)
{
    if (object == canvas()) {
        if (event->type() == QEvent::Resize) {
            const int fw = FrameWidth(canvas());
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            placeScrollBars(QRect(fw, fw, size.width() - 2 * fw, size.height() - 2 * fw));
        } else if (event->type() == QEvent::ChildRemoved) {
            const QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child == m_corner)
                m_corner = nullptr;
            else if (child == m_horizontal)
                m_horizontal = nullptr;
            else if (child == m_vertical)
                m_vertical = nullptr;
        }
    }
    return QwtPlotZoomer::eventFilter(object, event);
}

void ScrollZoomer::rescale()
{
    QwtScaleWidget *xScale = plot()->axisWidget(xAxis());
    QwtScaleWidget *yScale = plot()->axisWidget(yAxis());
    QwtPlotLayout *layout = plot()->plotLayout();
    if (zoomRectIndex() != 0 && !m_zoomed) {
        // Hold the border distances the labels need now, so the canvas
        // keeps its size while the zoomed scales change their labels.
        for (QwtScaleWidget *scale : {xScale, yScale}) {
            int start = 0;
            int end = 0;
            scale->getBorderDistHint(start, end);
            scale->setMinBorderDist(start, end);
        }
        for (const int axis : {xAxis(), yAxis()}) {
            m_savedAlign[axis == yAxis() ? 1 : 0] = layout->alignCanvasToScale(axis);
            layout->setAlignCanvasToScale(axis, false);
        }
        m_zoomed = true;
    } else if (zoomRectIndex() == 0 && m_zoomed) {
        xScale->setMinBorderDist(0, 0);
        yScale->setMinBorderDist(0, 0);
        for (const int axis : {xAxis(), yAxis()})
            layout->setAlignCanvasToScale(axis, m_savedAlign[axis == yAxis() ? 1 : 0]);
        m_zoomed = false;
    }
    QwtPlotZoomer::rescale();
    refreshScrollBars();
}

void ScrollZoomer::scrollBarMoved(Qt::Orientation orientation, double min, double /*max*/)
{
    const QRectF rect = zoomRect();
    if (orientation == Qt::Horizontal)
        moveTo(QPointF(min, rect.top()));
    else
        moveTo(QPointF(rect.left(), min));
    emit zoomed(zoomRect());
}
