#include "views/tablestatistics.h"

#include "views/cellformat.h"
#include "views/cmkt.h"
#include "views/readinglayout.h"

#include <algorithm>

namespace {
// One channel's statistics into its recording fields; the view values of
// the humidity and external channels are floats there. The shown extremes
// are kept as the texts of their cells: the recording's configuration keeps
// the logger's own statistics, as its data file does.
template <typename View>
void StoreChannel(const TableStatistics::ChannelStatistics &stats, QString &minText, QString &maxText,
                  View &viewMin, View &viewMax, View &average)
{
    minText = stats.minText;
    maxText = stats.maxText;
    viewMin = View(stats.viewMin);
    viewMax = View(stats.viewMax);
    if (stats.count > 0)
        average = View(stats.sum / stats.count);
}
} // namespace

TableStatistics TableStatistics::Compute(const LoggerRecord::Readings &readings, bool celsius, int mktEnergy)
{
    TableStatistics result;
    const ReadingLayout layout = ReadingLayout::Of(readings);
    for (int column = 0; column < layout.shown.size(); ++column) {
        const Channel channel = layout.shown.at(column);
        const CellFormat format = CellFormat::Of(readings, channel, celsius);
        ChannelStatistics &stats = result.channels[int(channel)];
        CMkt mkt(mktEnergy);
        const bool withMkt = channel != Channel::Humidity;
        // The extremes as the cells show them, and their first words.
        double shownMin = kNoMinimum;
        double shownMax = kNoMaximum;
        int minWord = -1;
        int maxWord = -1;
        for (int k = 0; k < layout.readings; ++k) {
            const int word = layout.Word(k, column);
            const TableCell cell = format.Evaluate(readings.samples[word]);
            if (cell.zone >= 0)
                ++stats.zoneCounts[cell.zone];
            if (withMkt)
                mkt.Add(cell.value);
            stats.viewMin = std::min(stats.viewMin, cell.value);
            stats.viewMax = std::max(stats.viewMax, cell.value);
            stats.sum += cell.value;
            ++stats.count;
            // Strict comparisons: the first cell with an extreme value keeps it.
            if (cell.shown > shownMax) {
                shownMax = cell.shown;
                maxWord = word;
            }
            if (cell.shown < shownMin) {
                shownMin = cell.shown;
                minWord = word;
            }
        }
        if (minWord >= 0)
            stats.minText = format.Text(readings.samples[minWord]);
        if (maxWord >= 0)
            stats.maxText = format.Text(readings.samples[maxWord]);
        if (withMkt && stats.count > 0)
            stats.mkt = mkt.Result();
    }
    return result;
}

void TableStatistics::StoreIn(LoggerRecord::Readings &readings) const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        std::copy(std::begin(channels[channel].zoneCounts), std::end(channels[channel].zoneCounts),
                  std::begin(readings.zoneCounts[channel]));
    const ChannelStatistics &in = Of(Channel::Internal);
    const ChannelStatistics &hum = Of(Channel::Humidity);
    const ChannelStatistics &ext = Of(Channel::External);
    StoreChannel(in, readings.intMinText, readings.intMaxText, readings.intViewMin, readings.intViewMax,
                 readings.intAverage);
    StoreChannel(hum, readings.humMinText, readings.humMaxText, readings.humViewMin, readings.humViewMax,
                 readings.humAverage);
    StoreChannel(ext, readings.extMinText, readings.extMaxText, readings.extViewMin, readings.extViewMax,
                 readings.extAverage);
    readings.intMkt = in.mkt;
    readings.extMkt = ext.mkt;
}
