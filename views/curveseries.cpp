#include "views/curveseries.h"

#include <algorithm>

CurveSeries::CurveSeries(PlotData::Curve curve) : m_curve(std::move(curve))
{
    if (m_curve.x.empty())
        return;
    // x grows with the reading number, so only y needs a pass.
    const auto [low, high] = std::minmax_element(m_curve.y.cbegin(), m_curve.y.cend());
    d_boundingRect = QRectF(QPointF(m_curve.x.front(), *low), QPointF(m_curve.x.back(), *high));
}

CurveSeries::~CurveSeries() = default;

size_t CurveSeries::size() const
{
    return m_curve.x.size();
}

QPointF CurveSeries::sample(size_t i) const
{
    return QPointF(m_curve.x[i], m_curve.y[i]);
}

QRectF CurveSeries::boundingRect() const
{
    return d_boundingRect;
}
