#include "link/loggerrecord.h"

#include "link/configimage.h"

#include <algorithm>
#include <tuple>

namespace SampleWord {

int Tenths(qint16 word)
{
    int value = quint16(word) & kValueMask;
    if (value & kSignBit)
        value -= kValueMask + 1;
    return value;
}

double Value(qint16 word)
{
    return Tenths(word) / 10.0;
}

bool HasEventMark(qint16 word)
{
    return (quint16(word) & kEventMark) != 0;
}

int RawCount(qint16 word)
{
    // Factory records carry the converter count scaled down by 8.
    constexpr int kRawScale = 8;
    return word < 0 ? word * -kRawScale : word * kRawScale;
}

} // namespace SampleWord

namespace {

// What a configuration says of the logger itself, not of its next trip.
template <typename Configuration>
auto LoggerFacts(Configuration &c)
{
    return std::tie(c.serialNumber, c.serialCheck, c.productCode, c.productCheck, c.firmwareText, c.deviceType,
                    c.firmwareVersion, c.statusWord, c.memorySize, c.tripCount, c.rangeMin, c.rangeMax,
                    c.sensorPresence, c.usbModel);
}

// Every field of a configuration, in the order the struct declares them.
template <typename Configuration>
auto AllFields(Configuration &c)
{
    return std::tie(c.serialNumber, c.serialCheck, c.productCode, c.productCheck, c.description, c.firmwareText,
                    c.passwordWord, c.deviceType, c.firmwareVersion, c.statusWord, c.memorySize, c.tripCount,
                    c.maxTrips, c.flags, c.rangeMin, c.rangeMax, c.intHH, c.intH, c.intL, c.intLL,
                    c.intConsecutiveDelay, c.intTotalDelay, c.extHH, c.extH, c.extL, c.extLL, c.extConsecutiveDelay,
                    c.extTotalDelay, c.humHH, c.humH, c.humL, c.humLL, c.humConsecutiveDelay, c.humTotalDelay,
                    c.intMin, c.intMax, c.intLoggerStat, c.extMin, c.extMax, c.extLoggerStat, c.humMin, c.humMax,
                    c.humLoggerStat, c.userIdConfigured, c.userIdDownloaded, c.userNameConfigured,
                    c.userNameDownloaded, c.durationSeconds, c.intervalSeconds, c.startDelayMinutes,
                    c.stopAfterReadings, c.startAtSeconds, c.stopAtSeconds, c.startAt, c.stopAt, c.startWait,
                    c.channelCount, c.sensorPresence, c.loggerZoneHours, c.loggerDaylight, c.usbModel);
}

} // namespace

bool LoggerConfiguration::operator==(const LoggerConfiguration &other) const
{
    return AllFields(*this) == AllFields(other);
}

void LoggerConfiguration::TakeLoggerFacts(const LoggerConfiguration &read)
{
    LoggerFacts(*this) = LoggerFacts(read);
    // The words a reading takes follow the sensors fitted and the channels
    // the draft records.
    channelCount = ConfigImage::CountChannels(sensorPresence, flags);
}

int LoggerConfiguration::EnabledChannels() const
{
    int channels = 0;
    for (const quint32 bit : {ConfigFlag::kIntEnabled, ConfigFlag::kHumEnabled, ConfigFlag::kExtEnabled})
        channels += (flags & bit) ? 1 : 0;
    return channels;
}

void LoggerRecord::TakeRead(const LoggerConfiguration &read, bool first)
{
    held = read;
    if (draft != Draft::AsRead && !first) {
        TakeLoggerFacts(read);
        return;
    }
    // The rights follow the logger while nothing is edited; the password is
    // only ever the one typed.
    const quint32 typed = passwordWord & ~PasswordBits::kRights;
    static_cast<LoggerConfiguration &>(*this) = read;
    passwordWord = typed | (read.passwordWord & PasswordBits::kRights);
}

void LoggerRecord::MarkDraftEdited()
{
    if (draft == Draft::AsRead)
        draft = Draft::Edited;
}

void LoggerRecord::TakeHeldAsDraft()
{
    static_cast<LoggerConfiguration &>(*this) = held;
    draft = Draft::AsRead;
}

void LoggerRecord::UseDraft(const LoggerConfiguration &taken)
{
    LoggerConfiguration own = taken;
    own.TakeLoggerFacts(*this);
    static_cast<LoggerConfiguration &>(*this) = own;
}

void LoggerRecord::TakeDraftOf(const LoggerRecord &from)
{
    UseDraft(from);
    draft = from.draft == Draft::Edited ? Draft::Edited : Draft::Unverified;
}

bool LoggerRecord::Readings::ChannelEnabled(Channel channel) const
{
    // A channel is recorded when its sensor is fitted and its enable bit is
    // set; the internal temperature comes from the thermistor or from the
    // digital sensor.
    const quint8 presence = recorded.sensorPresence;
    const quint32 flags = recorded.flags;
    switch (channel) {
    case Channel::Internal:
        return (presence & (SensorPresence::kInternal | SensorPresence::kDigital))
            && (flags & ConfigFlag::kIntEnabled);
    case Channel::Humidity:
        return (presence & SensorPresence::kDigital) && (flags & ConfigFlag::kHumEnabled);
    case Channel::External:
        return (presence & SensorPresence::kExternal) && (flags & ConfigFlag::kExtEnabled);
    }
    return false;
}

int LoggerRecord::Readings::ChannelPosition(Channel channel) const
{
    if (!ChannelEnabled(channel))
        return -1;
    // Words of one reading: internal, humidity, external.
    int position = 0;
    for (Channel before : {Channel::Internal, Channel::Humidity, Channel::External}) {
        if (before == channel)
            break;
        if (ChannelEnabled(before))
            ++position;
    }
    return position;
}

int LoggerRecord::Readings::SampleIndex(int reading, Channel channel) const
{
    const int position = ChannelPosition(channel);
    const int channelCount = recorded.channelCount;
    if (reading < 0 || position < 0 || position >= channelCount)
        return -1;
    const qint64 index = qint64(reading) * channelCount + position;
    const int held = std::clamp(words, 0, kMaxSampleWords);
    if (index >= held)
        return -1;
    return int(index);
}

int LoggerRecord::Readings::ReadingCount() const
{
    if (recorded.channelCount <= 0)
        return 0;
    return std::clamp(words, 0, kMaxSampleWords) / recorded.channelCount;
}

std::unique_ptr<LoggerRecord> LoggerRecord::OnPort(const QString &portName, CComm *link, int flowControl)
{
    auto record = std::make_unique<LoggerRecord>();
    record->link = link;
    record->portName = portName;
    record->flowControl = flowControl;
    // The link service starts the link while this is set.
    record->linkWanted = true;
    return record;
}

QString LoggerRecord::DisplayName() const
{
    QString serial = serialNumber;
    for (const QString *place : {&portName, &usbFilePath, &sourcePath, &filePath}) {
        if (!serial.isEmpty())
            break;
        serial = *place;
    }
    return description.isEmpty() ? serial : QStringLiteral("%1 (%2)").arg(serial, description);
}
