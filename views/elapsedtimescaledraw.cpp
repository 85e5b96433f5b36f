#include "views/elapsedtimescaledraw.h"

#include "views/axislabels.h"

ElapsedTimeScaleDraw::ElapsedTimeScaleDraw(int secondsPerUnit) : m_secondsPerUnit(secondsPerUnit) {}

ElapsedTimeScaleDraw::~ElapsedTimeScaleDraw() = default;

QwtText ElapsedTimeScaleDraw::label(double x) const
{
    return QwtText(AxisLabels::ElapsedLabel(m_secondsPerUnit, x));
}
