#include "views/readinglayout.h"

#include <algorithm>

int ReadingLayout::Span() const
{
    if (readings <= 0)
        return 0;
    return (readings - 1) * channelCount + std::max(channelCount, int(shown.size()));
}

QList<Channel> ReadingLayout::ShownChannels(const LoggerRecord::Readings &readings)
{
    if (readings.recorded.firmwareVersion < kFirstMultiChannelFirmware)
        return {Channel::Internal};
    QList<Channel> shown;
    for (Channel channel : {Channel::Internal, Channel::Humidity, Channel::External}) {
        if (readings.ChannelEnabled(channel))
            shown.append(channel);
    }
    return shown;
}

ReadingLayout ReadingLayout::Of(const LoggerRecord::Readings &readings)
{
    ReadingLayout layout;
    layout.shown = ShownChannels(readings);
    const LoggerConfiguration &recorded = readings.recorded;
    layout.channelCount = recorded.firmwareVersion < kFirstMultiChannelFirmware ? 1 : recorded.channelCount;
    const int cc = layout.channelCount;
    if (cc <= 0 || readings.intervalSeconds <= 0 || readings.viewWords <= 0)
        return layout;
    const qint64 firstWord = readings.viewStored ? qint64(readings.cursor1) * cc : 0;
    // A shown channel past the channel count reads into the next reading's
    // words, so the last reading needs the larger of the two.
    const qint64 span = std::max(cc, int(layout.shown.size()));
    const qint64 room = kMaxSampleWords - firstWord - span;
    if (firstWord < 0 || room < 0)
        return layout;
    const qint64 byCount = (qint64(readings.viewWords) + cc - 1) / cc;
    const qint64 byStore = room / cc + 1;
    layout.firstWord = int(firstWord);
    layout.readings = int(std::min(byCount, byStore));
    return layout;
}
