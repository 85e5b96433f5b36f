#pragma once

#include <qwt_scale_draw.h>

// Labels the graph's x axis with the time elapsed since the first reading.
class ElapsedTimeScaleDraw : public QwtScaleDraw {
public:
    explicit ElapsedTimeScaleDraw(int secondsPerUnit);
    ~ElapsedTimeScaleDraw() override;

    QwtText label(double x) const override;

private:
    int m_secondsPerUnit;
};
