#pragma once

#include "link/loggerrecord.h"

#include <QDateTime>
#include <QPolygonF>
#include <QVector>

#include <functional>
#include <vector>

// What the graph draws of the records, free of the plotting library: the
// common x axis of several files and the points of one channel's curve.
namespace PlotData {

// Several files on one date-time axis.
struct DateTimeAxis {
    QDateTime firstStart;
    QDateTime lastEnd;
    int smallestInterval = -1;
    // Seconds from firstStart to lastEnd.
    int span = 0;
};
DateTimeAxis SpanOfFiles(const QVector<const LoggerRecord::Readings *> &records);

// First reading a record is drawn from: its first cursor when its view is
// narrowed to the cursors and the graph is not placing cursors.
int FirstReading(const LoggerRecord::Readings &recording, bool trimMode);
// Readings of the view from `first`, held within the words the record
// holds, so a damaged window never reads past them.
int ViewReadings(const LoggerRecord::Readings &recording, int channelCount, int first);

struct Curve {
    std::vector<double> x;
    std::vector<double> y;
    // Indexes into x and y of the readings that carry an event mark.
    std::vector<int> marks;
};

struct CurveInput {
    int position = 0;     // word of the channel within a reading
    int channelCount = 1; // words per reading
    int first = 0;        // first reading drawn
    int readings = 0;
    // x of reading i = i * xStep + xOffset.
    double xStep = 1.0;
    double xOffset = 0.0;
    bool toFahrenheit = false;
};
// The points of one channel. A single reading is given as two points with
// its value, one unit apart, so it shows as a short line.
Curve ChannelCurve(const LoggerRecord::Readings &recording, const CurveInput &input);

// A line through many more points than pixel columns, reduced to what can
// show: per column of whole pixels the first, lowest, highest and last
// point, in their order. Drawn, it covers the same pixels as the whole
// line. Points 0 to count - 1 come from `pixelAt` in drawing order, with x
// not decreasing; each is asked for once, so none has to be stored.
QPolygonF ColumnEnvelope(int count, const std::function<QPointF(int)> &pixelAt);

} // namespace PlotData
