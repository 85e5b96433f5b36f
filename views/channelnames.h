#pragma once

#include "link/loggerrecord.h"

#include <QString>

// How the graph and the histogram name a record's channels.
namespace ChannelNames {

// The two-probe model measures with two external probes, left and right,
// in place of the internal and external channels.
bool IsTwoProbe(const LoggerRecord::Readings &readings);

// The graph's legend writes the two-probe names with blanks, the
// histogram's with dots.
enum class Style { Graph, Histogram };
// Suffix of a series title after the serial number, e.g. " Int.Temp.(NTC)".
QString SeriesSuffix(const LoggerRecord::Readings &readings, Channel channel, Style style);

} // namespace ChannelNames
