#pragma once

#include "link/loggerrecord.h"

#include <array>

// Where the Logger page finds each channel's settings in a record. The
// order is the order of the alarm tabs: internal temperature, humidity,
// external temperature.
struct ChannelFields {
    // Thresholds high high, high, low, low low.
    std::array<double LoggerRecord::*, 4> levels;
    quint16 LoggerRecord::*consecutiveDelay;
    quint16 LoggerRecord::*totalDelay;
    // Enable bits of the four thresholds in LoggerRecord::flags.
    std::array<quint32, 4> alarmBits;
    // The channel is recorded.
    quint32 enableBit;
    // Temperatures follow the display unit and the logger's range; humidity
    // is shown as stored, within 0..100 %RH.
    bool temperature;

    // The logger has the sensor of this channel.
    bool Present(quint8 sensorPresence) const;
    bool Enabled(const LoggerRecord &record) const { return (record.flags & enableBit) != 0; }
    quint32 AlarmMask() const { return alarmBits[0] | alarmBits[1] | alarmBits[2] | alarmBits[3]; }
};

namespace LoggerChannels {
constexpr int kInternal = 0;
constexpr int kHumidity = 1;
constexpr int kExternal = 2;
constexpr size_t kCount = 3;
const std::array<ChannelFields, kCount> &All();
} // namespace LoggerChannels
