#include "views/tablestatistics.h"

#include "views/cellformat.h"
#include "views/cmkt.h"
#include "views/readinglayout.h"

#include <algorithm>
#include <limits>

namespace {
// One channel's statistics into its record fields; the view values of the
// humidity and external channels are floats in the record.
template <typename View>
void StoreChannel(const TableStatistics::ChannelStatistics &stats, double &min, double &max,
                  QString &minText, QString &maxText, View &viewMin, View &viewMax, View &average)
{
    min = stats.shownMin;
    max = stats.shownMax;
    minText = stats.minText;
    maxText = stats.maxText;
    viewMin = View(stats.viewMin);
    viewMax = View(stats.viewMax);
    if (stats.count > 0)
        average = View(stats.sum / stats.count);
}
} // namespace

TableStatistics TableStatistics::Compute(const LoggerRecord &record, bool celsius, int mktEnergy)
{
    TableStatistics result;
    const ReadingLayout layout = ReadingLayout::Of(record);
    for (int column = 0; column < layout.shown.size(); ++column) {
        const Channel channel = layout.shown.at(column);
        const CellFormat format = CellFormat::Of(record, channel, celsius);
        ChannelStatistics &stats = result.channels[int(channel)];
        CMkt mkt(mktEnergy);
        const bool withMkt = channel != Channel::Humidity;
        int minWord = -1;
        int maxWord = -1;
        for (int k = 0; k < layout.readings; ++k) {
            const int word = layout.Word(k, column);
            const TableCell cell = format.Evaluate(record.samples[word]);
            if (cell.zone >= 0)
                ++stats.zoneCounts[cell.zone];
            if (withMkt)
                mkt.Add(cell.value);
            stats.viewMin = std::min(stats.viewMin, cell.value);
            stats.viewMax = std::max(stats.viewMax, cell.value);
            stats.sum += cell.value;
            ++stats.count;
            // Strict comparisons: the first cell with an extreme value keeps it.
            if (cell.shown > stats.shownMax) {
                stats.shownMax = cell.shown;
                maxWord = word;
            }
            if (cell.shown < stats.shownMin) {
                stats.shownMin = cell.shown;
                minWord = word;
            }
        }
        if (minWord >= 0)
            stats.minText = format.Text(record.samples[minWord]);
        if (maxWord >= 0)
            stats.maxText = format.Text(record.samples[maxWord]);
        if (withMkt)
            stats.mkt = mkt.Result();
    }
    // A temperature channel that is not shown has no MKT.
    for (Channel channel : {Channel::Internal, Channel::External}) {
        if (!layout.shown.contains(channel))
            result.channels[int(channel)].mkt = std::numeric_limits<double>::quiet_NaN();
    }
    return result;
}

void TableStatistics::StoreIn(LoggerRecord &record) const
{
    for (int channel = 0; channel < kChannelCount; ++channel)
        std::copy(std::begin(channels[channel].zoneCounts), std::end(channels[channel].zoneCounts),
                  std::begin(record.zoneCounts[channel]));
    const ChannelStatistics &in = Of(Channel::Internal);
    const ChannelStatistics &hum = Of(Channel::Humidity);
    const ChannelStatistics &ext = Of(Channel::External);
    StoreChannel(in, record.intMin, record.intMax, record.intMinText, record.intMaxText,
                 record.intViewMin, record.intViewMax, record.intAverage);
    StoreChannel(hum, record.humMin, record.humMax, record.humMinText, record.humMaxText,
                 record.humViewMin, record.humViewMax, record.humAverage);
    StoreChannel(ext, record.extMin, record.extMax, record.extMinText, record.extMaxText,
                 record.extViewMin, record.extViewMax, record.extAverage);
    record.intMkt = in.mkt;
    record.extMkt = ext.mkt;
}
