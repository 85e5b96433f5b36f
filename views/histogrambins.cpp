#include "views/histogrambins.h"

#include "link/linkhost.h"

#include <algorithm>
#include <cmath>

namespace HistogramBins {

namespace {
constexpr double kHumidityTop = 100.0;
constexpr double kHumidityBottom = 0.0;
} // namespace

int BinOf(double value)
{
    return int(std::floor(value));
}

ChannelBins Count(const LoggerRecord::Readings &recording, Channel channel, bool celsius)
{
    ChannelBins bins;
    bins.channel = channel;
    const int position = recording.ChannelPosition(channel);
    const int channels = recording.recorded.channelCount;
    if (position < 0 || position >= channels)
        return bins;
    const bool cursorSet = recording.cursor1 != 0 || recording.cursor2 != 0;
    const qint64 viewStart = recording.viewStored && cursorSet ? qint64(std::max(recording.cursor1, 0)) * channels : 0;
    const qint64 held = std::clamp(recording.words, 0, kMaxSampleWords);
    const qint64 viewEnd = std::min(viewStart + std::max(recording.viewWords, 0), held);
    const bool fahrenheit = channel != Channel::Humidity && !celsius;

    // Every value lies within the 11-bit range of a sample word, so the
    // bins are counted in a fixed array first and trimmed afterwards.
    constexpr int kLowestTenths = -1024;
    constexpr int kHighestTenths = 1023;
    const int lowest = BinOf(fahrenheit ? LinkHost::CelsiusToFahrenheit(kLowestTenths / 10.0) : kLowestTenths / 10.0);
    const int highest = BinOf(fahrenheit ? LinkHost::CelsiusToFahrenheit(kHighestTenths / 10.0) : kHighestTenths / 10.0);
    QVector<int> all(highest - lowest + 1, 0);
    for (qint64 word = viewStart + position; word < viewEnd; word += channels) {
        double value = SampleWord::Value(recording.samples[std::size_t(word)]);
        if (fahrenheit)
            value = LinkHost::CelsiusToFahrenheit(value);
        ++all[BinOf(value) - lowest];
    }
    const auto used = [](int count) { return count != 0; };
    const auto firstUsed = std::find_if(all.cbegin(), all.cend(), used);
    if (firstUsed == all.cend())
        return bins;
    const auto lastUsed = std::find_if(all.crbegin(), all.crend(), used).base();
    bins.lower = lowest + int(firstUsed - all.cbegin());
    bins.counts = QVector<int>(firstUsed, lastUsed);
    return bins;
}

Bounds OfBins(const QVector<const ChannelBins *> &shown)
{
    Bounds bounds;
    for (const ChannelBins *bins : shown) {
        if (bins == nullptr || bins->isEmpty())
            continue;
        const double lower = bins->lower;
        const double upper = bins->upper() + 1;
        bounds.lower = bounds.valid ? std::min(bounds.lower, lower) : lower;
        bounds.upper = bounds.valid ? std::max(bounds.upper, upper) : upper;
        bounds.valid = true;
    }
    return bounds;
}

Bounds FullRange(const LoggerRecord::Readings &recording, bool temperatureShown, bool humidityShown, bool celsius)
{
    Bounds bounds;
    const auto unit = [celsius](double value) { return celsius ? value : LinkHost::CelsiusToFahrenheit(value); };
    if (temperatureShown) {
        bounds = {unit(recording.recorded.rangeMin), unit(recording.recorded.rangeMax), true};
    }
    if (humidityShown) {
        bounds.lower = bounds.valid ? std::min(bounds.lower, kHumidityBottom) : kHumidityBottom;
        bounds.upper = bounds.valid ? std::max(bounds.upper, kHumidityTop) : kHumidityTop;
        bounds.valid = true;
    }
    return bounds;
}

} // namespace HistogramBins
