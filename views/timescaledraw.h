#pragma once

#include <QDateTime>

#include <qwt_scale_draw.h>

// Labels the graph's x axis with the date and time of day of each tick.
class TimeScaleDraw : public QwtScaleDraw {
public:
    TimeScaleDraw(const QDateTime &base, int secondsPerUnit, int dateFormat);
    ~TimeScaleDraw() override;

    QwtText label(double x) const override;

private:
    QDateTime m_base;
    int m_secondsPerUnit;
    int m_dateFormat;
};
