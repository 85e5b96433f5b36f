#include "views/timescaledraw.h"

#include "views/axislabels.h"

TimeScaleDraw::TimeScaleDraw(const QDateTime &base, int secondsPerUnit, int dateFormat)
    : m_base(base), m_secondsPerUnit(secondsPerUnit), m_dateFormat(dateFormat)
{
}

TimeScaleDraw::~TimeScaleDraw() = default;

QwtText TimeScaleDraw::label(double x) const
{
    return QwtText(AxisLabels::DateTimeLabel(m_base, m_secondsPerUnit, m_dateFormat, x));
}
