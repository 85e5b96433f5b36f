#pragma once

#include "link/loggerrecord.h"

#include <QVector>

// The histogram's bins: one per whole degree (or whole percent), a reading
// counted in the bin its value lies in, [x, x + 1).
namespace HistogramBins {

struct ChannelBins {
    Channel channel = Channel::Internal;
    // Bin of counts[0]; the bins run from `lower` to `lower + counts.size() - 1`.
    int lower = 0;
    QVector<int> counts;
    bool isEmpty() const { return counts.isEmpty(); }
    int upper() const { return lower + counts.size() - 1; }
};

// Bin of a value: the whole unit at or below it, so -0.5 lies in bin -1 and
// every bin is one unit wide.
int BinOf(double value);
// The readings of one channel in the record's view (from the first cursor
// when the view is narrowed to the cursors), in the display unit.
ChannelBins Count(const LoggerRecord::Readings &recording, Channel channel, bool celsius);

struct Bounds {
    double lower = 0.0;
    double upper = 0.0;
    bool valid = false;
};
// Bottom axis over the bins of the shown channels: from the lowest bin's
// start to the highest bin's end.
Bounds OfBins(const QVector<const ChannelBins *> &shown);
// Bottom axis over the sensor range in the display unit, widened to 0..100
// when the humidity is shown.
Bounds FullRange(const LoggerRecord::Readings &recording, bool temperatureShown, bool humidityShown, bool celsius);

} // namespace HistogramBins
