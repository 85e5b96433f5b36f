#pragma once

#include <QBrush>
#include <QRectF>

#include <qwt_plot_item.h>

// One threshold band: a rectangle in plot coordinates filled with a brush.
// It has no legend entry and takes no part in autoscaling.
class RectItem : public QwtPlotItem {
public:
    RectItem();
    ~RectItem() override;

    void setRect(const QRectF &rect);
    void setBrush(const QBrush &brush);
    const QBrush &brush() const { return m_brush; }

    void draw(QPainter *painter, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
              const QRectF &canvasRect) const override;
    QRectF boundingRect() const override;

private:
    QBrush m_brush;
    QRectF m_rect;
};
