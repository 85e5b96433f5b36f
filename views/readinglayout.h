#pragma once

#include "link/loggerrecord.h"

#include <QList>

// Where the readings of a record's view lie in its sample store: one
// reading is channelCount consecutive words, and the shown channels take
// them in the order internal, humidity, external.
struct ReadingLayout {
    QList<Channel> shown;
    int channelCount = 0;
    // Sample index of the view's first word (a trimmed view starts at the
    // reading of cursor 1).
    int firstWord = 0;
    // Readings of the view whose words all lie in the sample store; 0 for a
    // record that cannot be laid out in time (no channel, no interval).
    int readings = 0;

    // Sample index of the shown column `column` of reading `reading`.
    int Word(int reading, int column) const { return firstWord + reading * channelCount + column; }
    // Words from firstWord up to the last one a reading reads.
    int Span() const;

    static ReadingLayout Of(const LoggerRecord::Readings &readings);
    // Channels of a recording that get a column, in column order.
    static QList<Channel> ShownChannels(const LoggerRecord::Readings &readings);

    // Loggers before this firmware record one internal temperature channel
    // only, whatever their configuration says.
    static constexpr quint16 kFirstMultiChannelFirmware = 277;
};
