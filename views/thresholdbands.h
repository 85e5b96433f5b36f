#pragma once

#include <QVector>

// The alarm zones of the graph as horizontal bands: which bands a channel
// section gets, from its four alarm-enable bits, the graph's four levels
// and the sensor range.
namespace ThresholdBands {

// Colour of a band: the settings colour of that zone.
enum class Zone { HH, H, Normal, MultiLink, L, LL };

struct Band {
    Zone zone = Zone::Normal;
    double lower = 0.0;
    double upper = 0.0;
};

struct Levels {
    double hh = 1000.0;
    double h = 1000.0;
    double l = -1000.0;
    double ll = -1000.0;
    double top = 0.0;
    double bottom = 0.0;
};

// Alarm-enable bits of one channel section.
struct Alarms {
    bool hh = false;
    bool h = false;
    bool l = false;
    bool ll = false;
};

// Bands in drawing order HH, H, normal, L, LL; the normal band takes the
// multi-link colour unless exactly one channel of one file is shown.
QVector<Band> ForSection(const Levels &levels, const Alarms &alarms, bool singleChannel);

// Every band starts left of the axis and is this wide: twice the x extent
// times the channels, at least 1000 units, so it covers any zoom and scroll.
constexpr int kBandLeft = -100;
constexpr int kMinBandWidth = 1000;
double BandWidth(int span, int channelCount);

} // namespace ThresholdBands
