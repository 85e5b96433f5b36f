#include "programming/loggerchannels.h"

bool ChannelFields::Present(quint8 sensorPresence) const
{
    // The internal channel is measured by the internal thermistor or by the
    // digital sensor, whichever the logger has.
    if (enableBit == ConfigFlag::kIntEnabled)
        return (sensorPresence & (SensorPresence::kInternal | SensorPresence::kDigital)) != 0;
    if (enableBit == ConfigFlag::kHumEnabled)
        return (sensorPresence & SensorPresence::kDigital) != 0;
    return (sensorPresence & SensorPresence::kExternal) != 0;
}

namespace LoggerChannels {

namespace {
// The external and humidity alarm bits repeat the internal ones higher up
// in the flags word.
constexpr int kExtAlarmShift = 16;
constexpr int kHumAlarmShift = 20;
constexpr std::array<quint32, 4> AlarmBits(int shift)
{
    return {ConfigFlag::kIntHH << shift, ConfigFlag::kIntH << shift, ConfigFlag::kIntL << shift,
            ConfigFlag::kIntLL << shift};
}
} // namespace

const std::array<ChannelFields, kCount> &All()
{
    static const std::array<ChannelFields, kCount> channels{{
        {{&LoggerRecord::intHH, &LoggerRecord::intH, &LoggerRecord::intL, &LoggerRecord::intLL},
         &LoggerRecord::intConsecutiveDelay,
         &LoggerRecord::intTotalDelay,
         AlarmBits(0),
         ConfigFlag::kIntEnabled,
         true},
        {{&LoggerRecord::humHH, &LoggerRecord::humH, &LoggerRecord::humL, &LoggerRecord::humLL},
         &LoggerRecord::humConsecutiveDelay,
         &LoggerRecord::humTotalDelay,
         AlarmBits(kHumAlarmShift),
         ConfigFlag::kHumEnabled,
         false},
        {{&LoggerRecord::extHH, &LoggerRecord::extH, &LoggerRecord::extL, &LoggerRecord::extLL},
         &LoggerRecord::extConsecutiveDelay,
         &LoggerRecord::extTotalDelay,
         AlarmBits(kExtAlarmShift),
         ConfigFlag::kExtEnabled,
         true},
    }};
    return channels;
}

} // namespace LoggerChannels
