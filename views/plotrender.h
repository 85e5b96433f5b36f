#pragma once

class QPainter;
class QRectF;
class QWidget;

// Draws the graph or the histogram as it is shown into a rectangle of a
// painter (a report page), background and frames included; the widget is
// left unchanged. False when the widget is no plot.
bool RenderPlot(QWidget *plot, QPainter &painter, const QRectF &rect);
