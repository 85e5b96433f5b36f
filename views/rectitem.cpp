#include "views/rectitem.h"

#include <QPainter>

#include <qwt_painter.h>
#include <qwt_scale_map.h>

RectItem::RectItem() = default;

RectItem::~RectItem() = default;

void RectItem::setRect(const QRectF &rect)
{
    if (rect != m_rect) {
        m_rect = rect;
        itemChanged();
    }
}

void RectItem::setBrush(const QBrush &brush)
{
    if (brush != m_brush) {
        m_brush = brush;
        itemChanged();
    }
}

void RectItem::draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                    const QRectF & /*canvasRect*/) const
{
    // A band whose upper level is not above its lower one (levels out of
    // order, or parked at +-1000) covers nothing; NaN fails both tests.
    if (!(m_rect.width() > 0) || !(m_rect.height() > 0))
        return;
    const QRectF pixels = QwtScaleMap::transform(xMap, yMap, m_rect);
    QwtPainter::fillRect(painter, pixels.normalized(), m_brush);
}

QRectF RectItem::boundingRect() const
{
    return m_rect;
}
