#include "views/plotrender.h"

#include <QPainter>

#include <qwt_plot.h>
#include <qwt_plot_renderer.h>

bool RenderPlot(QWidget *widget, QPainter &painter, const QRectF &rect)
{
    auto *plot = qobject_cast<QwtPlot *>(widget);
    if (plot == nullptr)
        return false;
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground, false);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales, true);
    renderer.render(plot, &painter, rect);
    return true;
}
