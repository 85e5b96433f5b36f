#pragma once

#include "programming/alarmlevels.h"

#include <QDateTime>
#include <QString>

#include <array>

struct LoggerRecord;

// What a program template sets on a logger, fitted to that logger.
struct TemplateSettings {
    QString description;
    // The choices a template carries (ProgramTemplate::kTemplateFlags).
    quint32 flags = 0;
    // Per channel, in the order of LoggerChannels::All(); degrees Celsius
    // and percent.
    std::array<ChannelLevels, 3> levels{};
    std::array<quint16, 3> consecutiveDelays{};
    std::array<quint16, 3> totalDelays{};
    qint32 intervalSeconds = 0;
    QDateTime startAt;
    QDateTime stopAt;
    QDateTime startWait;
    quint16 startDelayMinutes = 0;
    quint32 stopAfterReadings = 0;
};

namespace ProgramTemplate {

// Alarm, channel and display choices, start and stop choices: what a saved
// page sets in MODE. Bit 0x40 there only says the unit of the file's
// temperature levels.
constexpr quint32 kTemplateFlags = 0x07FFDFAF;

// The settings of a template read from a file, fitted to `logger` as
// typing them would be: levels in degrees Celsius, kept inside the
// logger's range and in order (and on Fahrenheit tenths when the page
// shows Fahrenheit), delays 1..254 with the total not below the
// consecutive one, the interval 5..43,199 s, the count within the memory,
// the start wait within what the logger stores.
// `adjusted` tells whether a level had to move.
struct Fitted {
    TemplateSettings settings;
    bool adjusted = false;
};
Fitted Fit(const LoggerRecord &file, const LoggerRecord &logger, bool showCelsius);

// Whether the template's MODE records a channel `logger` has: the page
// never saves one that records none, and a logger must record at least
// one. A template that records only channels the logger lacks (the
// external probe or the humidity sensor of a logger without them) would
// have it record nothing, and is refused as one that records none.
bool RecordsAChannel(const LoggerRecord &file, const LoggerRecord &logger);

// Writes the settings into a record; the flags outside the template's
// bits stay the record's.
void Apply(const TemplateSettings &settings, LoggerRecord &record);

} // namespace ProgramTemplate
