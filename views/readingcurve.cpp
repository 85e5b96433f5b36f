#include "views/readingcurve.h"

#include "views/plotdata.h"

#include <qwt_painter.h>
#include <qwt_scale_map.h>

#include <algorithm>

namespace {
// Below this many readings per pixel column the library draws every point.
constexpr double kReadingsPerColumn = 4.0;
} // namespace

ReadingCurve::ReadingCurve(const QString &title) : QwtPlotCurve(title) {}

ReadingCurve::~ReadingCurve() = default;

int ReadingCurve::LowerIndex(double x, int from, int to) const
{
    int low = from;
    int high = to + 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (sample(middle).x() < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void ReadingCurve::drawCurve(QPainter *painter, int style, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                             const QRectF &canvasRect, int from, int to) const
{
    if (style != QwtPlotCurve::Lines || to - from + 1 < kReadingsPerColumn * canvasRect.width()) {
        QwtPlotCurve::drawCurve(painter, style, xMap, yMap, canvasRect, from, to);
        return;
    }
    // The readings in view, with one more on each side so the line runs
    // on to the canvas edges.
    const double left = std::min(xMap.s1(), xMap.s2());
    const double right = std::max(xMap.s1(), xMap.s2());
    const int first = std::max(LowerIndex(left, from, to) - 1, from);
    const int last = std::min(LowerIndex(right, from, to), to);
    const auto pixelAt = [this, &xMap, &yMap, first](int i) {
        const QPointF point = sample(first + i);
        return QPointF(xMap.transform(point.x()), yMap.transform(point.y()));
    };
    QwtPainter::drawPolyline(painter, PlotData::ColumnEnvelope(last - first + 1, pixelAt));
}
