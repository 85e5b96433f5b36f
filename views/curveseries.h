#pragma once

#include "views/plotdata.h"

#include <qwt_series_data.h>

// Hands one channel's points to a curve without copying them into the
// plotting library's own containers.
class CurveSeries : public QwtSeriesData<QPointF> {
public:
    explicit CurveSeries(PlotData::Curve curve);
    ~CurveSeries() override;

    size_t size() const override;
    QPointF sample(size_t i) const override;
    QRectF boundingRect() const override;

private:
    PlotData::Curve m_curve;
};
