#include "link/cgestionserie.h"

#include "link/linkhost.h"

#include <cmath>

using namespace ConfigImage;

namespace {

constexpr int kSecondsPerDay = 86400;
// Descriptions of the older layout continue in a second field once the
// first (16 bytes, without terminator 15 characters) is full. Texts are one
// byte a character, so the count of characters read is the count of bytes
// programming wrote there.
constexpr int kDescriptionFirstPartChars = 15;
// Added to every TruncateToTenth result; the logger's firmware adds the
// single-precision hundredth.
constexpr double kDisplayHundredth = double(0.01f);
constexpr int kTruncateCarryDigit = 9;
constexpr quint8 kBlankByte = 0xFF;
constexpr quint16 kMaxTripsLimit = kUnlimitedTrips;

quint16 AtLeastOne(quint16 delay)
{
    return delay == 0 ? 1 : delay;
}

bool IsBlank(const Bytes &image, const LoggerRecord &record, int markA, int markB)
{
    return record.serialNumber.isEmpty() && record.productCode.isEmpty()
        && record.description.isEmpty() && image[markA] == kBlankByte
        && image[markB] == kBlankByte;
}

// Erased memory: with the Logger tab locked (production), the logger takes
// the factory identity and its program times are recomputed; it does not
// become ready. Nothing else of the image is read.
void ApplyBlankMemory(LoggerRecord &record, LinkHost &host)
{
    if (!host.window->m_pageLocked.load())
        return;
    const LinkSettings settings = host.CurrentLinkSettings();
    record.serialNumber = CGestionSerie::BlankMemorySerial(host);
    record.productCode = settings.adminProductionCode;
    record.maxTrips = settings.adminMaxTrip;
    record.ready = false;
    host.programTimesRequest.store(true);
}

// Levels and delays (0 read as 1) of one channel, and its statistics with
// the two highest by tenth truncation and the logger's own by
// TruncateToTenth.
void StoreSerialChannel(LoggerRecord &record, Channel channel, const ChannelValues &values)
{
    StoreChannel(record, channel, values);
    ChannelFields fields = FieldsOf(record, channel);
    fields.consecutiveDelay = AtLeastOne(values.consecutiveDelay);
    fields.totalDelay = AtLeastOne(values.totalDelay);
    fields.min = TruncateTenths(values.min);
    fields.max = TruncateTenths(values.max);
    fields.stat = CGestionSerie::TruncateToTenth(values.stat);
}

// A level outside the sensor range is pulled to the range (the two outer
// levels to the bounds, the inner ones one degree inside).
void HoldInsideRange(double &level, double replacement, int rangeMin, int rangeMax)
{
    if (level < rangeMin || level > rangeMax)
        level = replacement;
}

// Remember who read the logger, in the image the next programming starts
// from and a data file saves (employee number in byte 207, short name over
// the serial check text), and in the record as the image holds it: the
// number's low eight bits and at most 16 Latin-1 characters of the name, so
// that a data file of the readings names the same reader.
void StampReader(LoggerRecord &record, LinkHost &host)
{
    // One snapshot: the user may log out or change on the GUI thread while
    // this link thread decodes.
    const UserStamp user = host.CurrentUserStamp();
    if (!user.loggedIn)
        return;
    record.imageWork[New::kUserIdDownloaded] = quint8(user.employeeNumber);
    PutText(record.imageWork, New::kSerialCheck, kTextBytes, user.shortName);
    record.userIdDownloaded = qint32(U8(record.imageWork, New::kUserIdDownloaded));
    record.userNameDownloaded = CGestionSerie::RecordImageText(record, New::kSerialCheck, kTextBytes);
}

} // namespace

double CGestionSerie::TruncateToTenth(double value)
{
    qint64 hundredths = qint64(std::trunc(value * 100));
    // C++ remainder keeps the sign of the dividend, so only non-negative
    // values carry a trailing 9 up.
    if (hundredths % 10 == kTruncateCarryDigit)
        hundredths += 1;
    const qint64 tenths = hundredths / 10;
    return tenths / 10.0 + kDisplayHundredth;
}

QString CGestionSerie::BlankMemorySerial(LinkHost &host)
{
    return host.window->m_pageLocked.load() ? host.CurrentLinkSettings().adminSerial : QString();
}

QString CGestionSerie::RxImageText(const Bytes &received, int start, int end)
{
    return Text(received, start, end, true);
}

QString CGestionSerie::RecordImageText(const LoggerRecord &record, int offset, int length)
{
    return Text(record.imageWork, offset, offset + length, true);
}

bool CGestionSerie::DecodeConfigOld(LoggerRecord &record, bool fromFile, LinkHost &host)
{
    const Bytes &image = record.imageWork;
    const bool extended = record.firmwareVersion >= kFirstExtendedFirmware;

    if (!fromFile)
        record.fromFile = false;
    record.deviceType = quint8(U8(image, Old::kDeviceType));
    record.serialNumber = RxImageText(image, Old::kSerial, Old::kSerial + kTextBytes);
    record.productCode = RxImageText(image, Old::kProduct, Old::kProduct + kTextBytes);
    record.description = RxImageText(image, Old::kDescription, Old::kDescription + kTextBytes);
    if (record.description.size() > kDescriptionFirstPartChars)
        record.description += RxImageText(image, Old::kDescription2, Old::kDescription2 + kTextBytes);

    if (IsBlank(image, record, Old::kBlankMarkA, Old::kBlankMarkB)) {
        if (!fromFile)
            ApplyBlankMemory(record, host);
        return false;
    }

    record.tripCount = qint32(U16(image, Old::kTripCount));
    record.maxTrips = qint32(U16(image, Old::kMaxTrips));

    if (extended) {
        record.flags = (U16(image, Old::kFlagsHigh) << 16) | U16(image, Old::kFlagsLow);
        record.memorySize = qint32(U8(image, Old::kMemorySize)) * kMemoryPageBytes;
        qint64 count = U32(image, Old::kExtWritePointer) / kBytesPerSampleWord;
        // The logger compares the word count with the memory size in bytes.
        if (record.memorySize < count)
            count = 0;
        record.sampleCount = ClampSampleCount(count);
        record.stopAfterReadings = U32(image, Old::kExtStopAfterReadings);
    } else {
        record.stopAfterReadings = U16(image, Old::kStopAfterReadings);
        // These loggers always record the internal channel.
        record.flags = U16(image, Old::kFlagsLow) | ConfigFlag::kIntEnabled;
        record.sampleCount = ClampSampleCount(U16(image, Old::kWritePointer) / kBytesPerSampleWord);
        record.memorySize = qint32(U16(image, Old::kMemorySize));
    }

    record.rangeMin = SignedByte(image, Old::kRangeMin);
    record.rangeMax = SignedByte(image, Old::kRangeMax);

    StoreSerialChannel(record, Channel::Internal, ReadChannel(image, Old::kInternal));

    const quint32 loggerStart = U32(image, Old::kLoggerStart);
    record.startSeconds = qint32(loggerStart - kSecondsPerDay);
    record.startTime = host.SecondsToDateTime(qint32(loggerStart));
    record.loggerEndTime = host.SecondsToDateTime(qint32(U32(image, Old::kEndTime)));

    record.startAtSeconds = U32(image, Old::kStartAt);
    record.stopAtSeconds = U32(image, Old::kStopAt);
    record.startDelayMinutes = quint16(U16(image, Old::kStartDelayMinutes));
    record.intervalSeconds = qint32(U16(image, Old::kInterval));

    record.passwordWord = PasswordWord(image, false);

    record.sensorPresence = extended ? quint8(U8(image, Old::kSensorPresence))
                                     : SensorPresence::kInternal;
    record.channelCount = CountChannels(record.sensorPresence, record.flags);

    if (record.sensorPresence & SensorPresence::kExternal)
        StoreSerialChannel(record, Channel::External, ReadChannel(image, Old::kExternal));
    if (record.sensorPresence & SensorPresence::kDigital)
        StoreSerialChannel(record, Channel::Humidity, ReadChannel(image, Old::kHumidity));
    return true;
}

bool CGestionSerie::DecodeConfigNew(LoggerRecord &record, bool fromFile, LinkHost &host)
{
    const Bytes &image = record.imageWork;

    record.deviceType = quint8(U8(image, New::kDeviceType));
    record.description = RecordImageText(record, New::kDescription, New::kDescriptionBytes);
    record.serialNumber = RecordImageText(record, New::kSerial, kTextBytes);
    record.productCode = RecordImageText(record, New::kProduct, kTextBytes);
    record.serialCheck = RecordImageText(record, New::kSerialCheck, kTextBytes);
    record.productCheck = RecordImageText(record, New::kProductCheck, kTextBytes);

    bool consistent = record.serialNumber == record.serialCheck || record.serialCheck.isEmpty();
    if (!record.productCheck.isEmpty() && record.productCode != record.productCheck)
        consistent = false;
    if (record.serialNumber.isEmpty() && record.productCode.isEmpty()
        && record.serialCheck.isEmpty() && record.productCheck.isEmpty())
        consistent = false;

    if (IsBlank(image, record, New::kBlankMarkA, New::kBlankMarkB)) {
        ApplyBlankMemory(record, host);
        return false;
    }

    record.tripCount = qint32(U16(image, New::kTripCount));
    record.maxTrips = qint32(U16(image, New::kMaxTrips));
    if (record.maxTrips > kMaxTripsLimit || record.tripCount > record.maxTrips)
        consistent = false;

    record.flags = U32(image, New::kFlags);
    record.memorySize = qint32(U8(image, New::kMemoryPages)) * kMemoryPageBytes;

    qint64 count = U32(image, New::kWritePointer) / kBytesPerSampleWord;
    if (record.fromFile && (record.statusWord & LoggerStatus::kMemoryWrapped)) {
        // A wrapped memory is full: every word after the image, less the
        // two the logger keeps for its own pointers.
        count = (qint64(record.memorySize) - kConfigImageBytes) / kBytesPerSampleWord - 2;
    }
    if (record.memorySize < count) {
        record.autoDownloadBlocked = true;
        host.window->m_memoryNotInitialised.store(true);
        count = 0;
    }
    record.sampleCount = ClampSampleCount(count);
    record.downloadedCount = record.sampleCount;

    record.stopAfterReadings = U32(image, New::kStopAfterReadings);
    record.rangeMin = SignedByte(image, New::kRangeMin);
    record.rangeMax = SignedByte(image, New::kRangeMax);
    if (record.rangeMin != New::kExpectedRangeMin || record.rangeMax != New::kExpectedRangeMax)
        consistent = false;

    const ChannelValues internal = ReadChannel(image, New::kInternal);
    record.intHH = internal.hh;
    record.intH = internal.h;
    record.intL = internal.l;
    record.intLL = internal.ll;
    record.intConsecutiveDelay = AtLeastOne(internal.consecutiveDelay);
    record.intTotalDelay = AtLeastOne(internal.totalDelay);
    HoldInsideRange(record.intHH, record.rangeMax, record.rangeMin, record.rangeMax);
    HoldInsideRange(record.intH, record.rangeMax - 1, record.rangeMin, record.rangeMax);
    HoldInsideRange(record.intL, record.rangeMin + 1, record.rangeMin, record.rangeMax);
    HoldInsideRange(record.intLL, record.rangeMin, record.rangeMin, record.rangeMax);

    const quint32 loggerStart = U32(image, New::kLoggerStart);
    record.startSeconds = qint32(loggerStart - kSecondsPerDay);
    record.startTime = host.SecondsToDateTime(qint32(loggerStart));
    record.endSeconds = qint32(U32(image, New::kEndTime));
    record.loggerEndTime = host.SecondsToDateTime(record.endSeconds);

    record.startAtSeconds = U32(image, New::kStartAt);
    record.stopAtSeconds = U32(image, New::kStopAt);
    record.startDelayMinutes = quint16(U16(image, New::kStartDelayMinutes));
    record.intervalSeconds = qint32(U16(image, New::kInterval));
    // Intervals above 65,535 s are stored halved.
    if (record.firmwareVersion >= kFirstHalfIntervalFirmware
        && (record.flags & ConfigFlag::kHalfInterval))
        record.intervalSeconds *= 2;

    const auto stat = [&](int index) {
        return quint16(U16(image, New::kInternal.statistics + index * kFieldBytes));
    };
    record.intMin = HundredthsDropped(stat(0));
    record.intMax = HundredthsDropped(stat(1));
    record.intLoggerStat = HundredthsDropped(stat(2));

    record.passwordWord = PasswordWord(image, true);

    quint8 presence = quint8(U8(image, New::kSensorPresence));
    if (presence > SensorPresence::kMaxValid)
        presence = SensorPresence::kInternal;
    record.sensorPresence = presence;
    constexpr quint8 kPresenceBits =
        SensorPresence::kInternal | SensorPresence::kExternal | SensorPresence::kDigital;
    if ((presence & kPresenceBits) == SensorPresence::kExternal)
        record.flags &= ~ConfigFlag::kIntEnabled;
    if (!(presence & SensorPresence::kExternal))
        record.flags &= ~ConfigFlag::kExtEnabled;
    if (!(presence & SensorPresence::kDigital))
        record.flags &= ~ConfigFlag::kHumEnabled;
    record.channelCount = CountChannels(presence, record.flags);

    record.userIdConfigured = qint32(U8(image, New::kUserIdConfigured));
    record.userNameConfigured = RecordImageText(record, New::kUserNameConfigured, kTextBytes);
    record.userIdDownloaded = qint32(U8(image, New::kUserIdDownloaded));
    record.userNameDownloaded = RecordImageText(record, New::kSerialCheck, kTextBytes);
    record.loggerZoneHours = quint8(U8(image, New::kZoneHours));
    record.loggerDaylight = quint8(U8(image, New::kDaylight));

    if (presence & SensorPresence::kExternal)
        StoreSerialChannel(record, Channel::External, ReadChannel(image, New::kExternal));
    if (presence & SensorPresence::kDigital)
        StoreSerialChannel(record, Channel::Humidity, ReadChannel(image, New::kHumidity));

    if (!fromFile)
        StampReader(record, host);
    return consistent;
}
