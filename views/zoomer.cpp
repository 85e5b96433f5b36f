#include "views/zoomer.h"

#include "views/cplot.h"

#include <qwt_plot_canvas.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

namespace {
// While zoomed the y axis is kept as wide as the label of this value, so
// the canvas does not shift as the labels change.
constexpr double kWidestLabelValue = 1000.0;
} // namespace

Zoomer::Zoomer(CPlot *plot) : ScrollZoomer(plot->canvas()), m_plot(plot) {}

Zoomer::~Zoomer() = default;

void Zoomer::rescale()
{
    if (m_plot->Context().settings.graphTrimMode)
        return;
    QwtScaleWidget *scale = plot()->axisWidget(yAxis());
    QwtScaleDraw *draw = scale->scaleDraw();
    if (zoomRectIndex() == 0) {
        draw->setMinimumExtent(0);
    } else {
        const int ticks = int(draw->maxTickLength() + draw->spacing() + 1);
        draw->setMinimumExtent(ticks + int(draw->labelSize(scale->font(), kWidestLabelValue).width()));
    }
    ScrollZoomer::rescale();
}

QwtText Zoomer::trackerTextF(const QPointF &pos) const
{
    QwtText text(m_plot->TrackerTextAt(pos.x()));
    text.setBackgroundBrush(QBrush(Qt::white));
    return text;
}
