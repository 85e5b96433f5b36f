#pragma once

#include "views/scrollzoomer.h"

class CPlot;

// The graph's zoomer: leaves the axes alone while the graph places cursors,
// keeps the y axis wide enough for its labels while zoomed, and writes the
// read-out next to the mouse.
class Zoomer : public ScrollZoomer {
    Q_OBJECT
public:
    explicit Zoomer(CPlot *plot);
    ~Zoomer() override;

    void rescale() override;
    // Also tells the graph's record which reading the mouse is on.
    QwtText trackerTextF(const QPointF &pos) const override;

private:
    CPlot *m_plot;
};
