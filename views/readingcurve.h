#pragma once

#include <qwt_plot_curve.h>

// A channel's curve. A full logger holds far more readings than the canvas
// has pixel columns; the line is drawn through the visible readings reduced
// to each column's first, lowest, highest and last point, which covers the
// same pixels as drawing every reading, at a fraction of the cost.
class ReadingCurve : public QwtPlotCurve {
public:
    explicit ReadingCurve(const QString &title);
    ~ReadingCurve() override;

protected:
    void drawCurve(QPainter *painter, int style, const QwtScaleMap &xMap, const QwtScaleMap &yMap,
                   const QRectF &canvasRect, int from, int to) const override;

private:
    // First index in [from, to] whose x is not below `x` (x grows with the
    // index).
    int LowerIndex(double x, int from, int to) const;
};
