#include "link/configencoder.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cmath>
#include <cstdlib>

using namespace ConfigImage;

namespace {

constexpr int kHundredths = 100;
constexpr int kDigitBase = 10;
// A last hundredths digit above this is carried to the next tenth.
constexpr int kRoundUpDigit = 5;
// Humidity products are taken to this many parts of a hundredth before
// truncation: far finer than any level typed, far coarser than a double's
// error.
constexpr double kHumidityUnitsPerPercent = 1e6;
constexpr qint64 kHumidityUnitsPerHundredth = 10000;
// Levels beyond this cannot be stored in 16 bits anyway; holding them here
// keeps the exact product in 64 bits.
constexpr double kMaxLevelMagnitude = 1e6;
constexpr int kDoubleMantissaBits = 53;

constexpr int kMinutesPerDay = 1440;
constexpr int kMinutesPerHour = 60;
constexpr int kTwoDigitYear = 100;

// Older layout word a programming clears; the USB model keeps its status
// word there.
constexpr int kOldClearedWord = 44;
// Older layout description: characters 1-16 at 96, 17-32 at 128.
constexpr int kOldDescriptionPartChars = 16;
constexpr int kOldDescriptionFirstPartLimit = 15;
// The USB model: words a programming clears, and its description field.
constexpr std::array<int, 4> kUsbClearedWords{128, 132, 140, 144};
constexpr int kUsbDescriptionBytes = 32;
constexpr int kUserNameBytes = kTextBytes;

constexpr quint32 kOldPasswordKeep = 0x3FFFFFFF;
constexpr quint32 kNewPasswordKeep = 0x3000FFFF;

// trunc(magnitude * 100), exact: a double's 53-bit mantissa times 100
// needs at most 60 bits, which is what an extended-precision product holds
// without rounding, so a level whose double lies just below a hundredth
// truncates to the hundredth below (12.34 gives 1233).
qint64 TruncatedHundredths(double magnitude)
{
    if (!(magnitude > 0))
        return 0; // zero and NaN
    magnitude = std::fmin(magnitude, kMaxLevelMagnitude);
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = quint64(std::ldexp(fraction, kDoubleMantissaBits));
    const int shift = kDoubleMantissaBits - exponent; // > 0 below 2^53
    const quint64 product = mantissa * kHundredths;
    return shift >= 64 ? 0 : qint64(product >> shift);
}

void Put(Bytes &image, int offset, quint32 value, int bits)
{
    LinkHost::PutBigEndian(image.data(), offset, value, bits);
}

void PutLevels(Bytes &image, int offset, const std::array<double, 4> &levels, int (*convert)(double))
{
    for (int i = 0; i < 4; ++i)
        Put(image, offset + i * kFieldBytes, quint32(convert(levels[size_t(i)])), 16);
}

struct ChannelSource {
    std::array<double, 4> levels;
    quint16 consecutive;
    quint16 total;
};

ChannelSource Source(const LoggerRecord &r, Channel channel)
{
    switch (channel) {
    case Channel::External:
        return {{r.extHH, r.extH, r.extL, r.extLL}, r.extConsecutiveDelay, r.extTotalDelay};
    case Channel::Humidity:
        return {{r.humHH, r.humH, r.humL, r.humLL}, r.humConsecutiveDelay, r.humTotalDelay};
    case Channel::Internal:
        break;
    }
    return {{r.intHH, r.intH, r.intL, r.intLL}, r.intConsecutiveDelay, r.intTotalDelay};
}

// Levels and delays of one channel; the newer layout also clears its three
// statistics.
void PutChannel(Bytes &image, const ChannelBlock &block, const ChannelSource &source,
                int (*convert)(double), bool clearStatistics)
{
    PutLevels(image, block.levels, source.levels, convert);
    Put(image, block.delays, source.consecutive, 16);
    Put(image, block.delays + kFieldBytes, source.total, 16);
    if (clearStatistics)
        for (int i = 0; i < 3; ++i)
            Put(image, block.statistics + i * kFieldBytes, 0, 16);
}

// Newest loggers: an interval above 65,535 s is stored halved. Every other
// logger is held to 65,535 s, which its field can hold (the page offers no
// more to them).
struct StoredInterval {
    quint32 value;
    bool halved;
};

StoredInterval IntervalField(const LoggerRecord &record, ConfigEncoder::Layout layout)
{
    const qint32 interval = qMax(record.intervalSeconds, 0);
    if (interval <= ConfigEncoder::kMaxWholeInterval)
        return {quint32(interval), false};
    if (layout == ConfigEncoder::Layout::Newer
        && record.firmwareVersion >= kFirstHalfIntervalFirmware)
        return {quint32(interval) >> 1, true};
    return {quint32(ConfigEncoder::kMaxWholeInterval), false};
}

quint32 NewFlags(const ConfigEncoder::Input &in, ConfigEncoder::Layout layout, bool halved)
{
    using namespace ConfigFlag;
    const quint32 page = in.page.checked;
    constexpr quint32 kFromPage = ConfigEncoder::kIntAlarms | kStartAtTime | kContinueWhenFull
                                  | kStopAfterReadings | kStartAfterDelay | kStopAtTime
                                  | kHardwareTest | kShowTemperature | kShowAlarms;
    quint32 flags = (in.record.flags & ~kFromPage) | (page & kFromPage) | kProgrammed;
    flags = in.settings.celsius ? flags | kCelsius : flags & ~kCelsius;
    const quint8 presence = in.record.sensorPresence;
    if (presence & SensorPresence::kExternal)
        flags = (flags & ~kExtAlarms) | (page & kExtAlarms);
    if (presence & SensorPresence::kDigital)
        flags = (flags & ~kHumAlarms) | (page & kHumAlarms);
    if (layout == ConfigEncoder::Layout::Newer) {
        flags |= page & (kStopByButton | kAutoRestart);
        flags = (flags & ~ConfigEncoder::kChannels) | (page & ConfigEncoder::kChannels);
        flags = halved ? flags | kHalfInterval : flags & ~kHalfInterval;
    }
    return flags;
}

// The rights of a logger without a password mean nothing: everyone may
// read and write it. They are not written, so that the logger reads back as
// unprotected.
quint32 Rights(const ConfigEncoder::Input &in)
{
    if ((in.enteredPassword & PasswordBits::kPasswordMask) == 0)
        return 0;
    return (in.page.allowRead ? PasswordBits::kReadWithout : 0)
           | (in.page.allowWrite ? PasswordBits::kWriteWithout : 0);
}

quint32 Seconds(bool chosen, const QDateTime &dateTime)
{
    return chosen ? quint32(LinkHost::DateTimeToSeconds(dateTime)) : 0;
}

void EncodeNewer(const ConfigEncoder::Input &in, EncodedConfig &out)
{
    using namespace New;
    const LoggerRecord &r = in.record;
    Bytes &image = out.image;
    const StoredInterval interval = IntervalField(r, ConfigEncoder::Layout::Newer);
    out.flags = NewFlags(in, ConfigEncoder::Layout::Newer, interval.halved);

    Put(image, kRangeMin, quint32(r.rangeMin), 8);
    Put(image, kRangeMax, quint32(r.rangeMax), 8);
    Put(image, kMemoryPages, quint32(r.memorySize) / kMemoryPageBytes, 8);
    Put(image, kFlags, out.flags, 32);
    Put(image, kZoneHours, out.zoneHours, 8);
    Put(image, kDaylight, out.daylight, 8);
    Put(image, kStartDelayMinutes, out.startDelayMinutes, 16);
    Put(image, kInterval, interval.value, 16);
    Put(image, kTripCount, quint32(r.tripCount), 16);
    Put(image, kMaxTrips, quint32(r.maxTrips), 16);
    Put(image, kStartAt, out.startAtSeconds, 32);
    Put(image, kStopAt, out.stopAtSeconds, 32);
    Put(image, kEndTime, 0, 32);
    const quint32 password =
        (in.enteredPassword & kNewPasswordKeep) | kPasswordMark | Rights(in);
    Put(image, kPassword, password, 32);
    out.passwordWord = password & kPasswordKeep;
    Put(image, kStopAfterReadings, r.stopAfterReadings, 32);
    Put(image, kWritePointer, 0, 32);

    PutChannel(image, kInternal, Source(r, Channel::Internal), &ConfigEncoder::LevelToHundredths,
               true);
    if (r.sensorPresence & SensorPresence::kExternal)
        PutChannel(image, kExternal, Source(r, Channel::External),
                   &ConfigEncoder::LevelToHundredths, true);
    if (r.sensorPresence & SensorPresence::kDigital)
        PutChannel(image, kHumidity, Source(r, Channel::Humidity),
                   &ConfigEncoder::HumidityToHundredths, true);
    out.statisticsCleared = true;

    PutText(image, kDescription, kDescriptionBytes, in.page.description);
    PutText(image, kSerial, kTextBytes, in.page.serial);
    PutText(image, kProduct, kTextBytes, in.page.product);
    Put(image, kSensorPresence, r.sensorPresence, 8);
    Put(image, kUserIdConfigured, quint32(in.user.employeeNumber), 8);
    PutText(image, kUserNameConfigured, kUserNameBytes, in.user.shortName);

    const QString prefix = QLatin1String(ConfigEncoder::kCheckedIdentityPrefix);
    if (in.page.serial != r.serialCheck && in.page.serial.startsWith(prefix)) {
        PutText(image, kSerialCheck, kTextBytes, in.page.serial);
        out.serialCheck = in.page.serial;
    }
    if (in.page.product != r.productCheck && in.page.product.startsWith(prefix)) {
        PutText(image, kProductCheck, kTextBytes, in.page.product);
        out.productCheck = in.page.product;
    }
}

// The older serial layout; the USB model takes it with its own differences.
void EncodeOlder(const ConfigEncoder::Input &in, ConfigEncoder::Layout layout, EncodedConfig &out)
{
    using namespace Old;
    const LoggerRecord &r = in.record;
    Bytes &image = out.image;
    const bool usb = layout == ConfigEncoder::Layout::Usb;
    // The USB model's records carry a firmware number below 256.
    const bool extended = !usb && r.firmwareVersion >= kFirstExtendedFirmware;
    out.flags = NewFlags(in, layout, false);
    const auto level = usb ? &ConfigEncoder::LevelToTenths : &ConfigEncoder::LevelToHundredths;

    if (usb && in.settings.timeZoneDaylight != 0) {
        if (out.startAtSeconds != 0)
            out.startAtSeconds += ConfigEncoder::kDaylightShiftSeconds;
        if (out.stopAtSeconds != 0)
            out.stopAtSeconds += ConfigEncoder::kDaylightShiftSeconds;
    }
    Put(image, kStartAt, out.startAtSeconds, 32);
    Put(image, kStopAt, out.stopAtSeconds, 32);
    Put(image, kStartDelayMinutes, out.startDelayMinutes, 16);
    Put(image, kInterval, IntervalField(r, layout).value, 16);
    Put(image, kFlagsLow, out.flags & 0xFFFF, 16);
    PutChannel(image, kInternal, Source(r, Channel::Internal), level, false);
    if (extended) {
        Put(image, kMemorySize, quint32(r.memorySize) / kMemoryPageBytes, 8);
        Put(image, kExtStopAfterReadings, r.stopAfterReadings, 32);
        Put(image, kExtWritePointer, 0, 32);
    } else {
        // The 16-bit size in bytes stays as the logger reported it: it is
        // the hardware's, and 32 KB (0x8000) does not survive a mask to 14
        // bits.
        Put(image, kWritePointer, 0, 16);
        Put(image, kStopAfterReadings, r.stopAfterReadings, 16);
    }
    Put(image, kRangeMin, quint32(r.rangeMin), 8);
    Put(image, kRangeMax, quint32(r.rangeMax), 8);
    Put(image, kZoneHours, out.zoneHours, 8);
    // The serial loggers keep the start of their recording here, which the
    // next recording sets; the USB model keeps its daylight switch.
    Put(image, kLoggerStart, usb && in.settings.timeZoneDaylight != 0 ? Usb::kDaylightBit : 0, 32);
    Put(image, kOldClearedWord, 0, 32);
    Put(image, kTripCount, quint32(r.tripCount), 16);
    Put(image, kMaxTrips, quint32(r.maxTrips), 16);
    PutText(image, kSerial, kTextBytes, in.page.serial);
    PutText(image, kProduct, kTextBytes, in.page.product);

    if (usb) {
        PutText(image, kDescription, kUsbDescriptionBytes, in.page.description);
        for (int offset : kUsbClearedWords)
            Put(image, offset, 0, 32);
    } else {
        PutText(image, kDescription, kOldDescriptionPartChars, in.page.description);
        Put(image, kPassword, (in.enteredPassword & kOldPasswordKeep) | Rights(in), 32);
        Put(image, kSensorPresence, r.sensorPresence, 8);
        Put(image, kFlagsHigh, out.flags >> 16, 16);
        if (in.page.description.size() > kOldDescriptionFirstPartLimit)
            PutText(image, kDescription2, kOldDescriptionPartChars,
                    in.page.description.mid(kOldDescriptionPartChars));
        if (r.sensorPresence & SensorPresence::kExternal)
            PutChannel(image, kExternal, Source(r, Channel::External), level, false);
        if (r.sensorPresence & SensorPresence::kDigital)
            PutChannel(image, kHumidity, Source(r, Channel::Humidity),
                       &ConfigEncoder::HumidityToHundredths, false);
    }
    Put(image, New::kUserIdConfigured, quint32(in.user.employeeNumber), 8);
    PutText(image, New::kUserNameConfigured, kUserNameBytes, in.user.shortName);
}

} // namespace

ProgramPage ProgramPage::Of(const LoggerConfiguration &draft)
{
    ProgramPage page;
    page.serial = draft.serialNumber;
    page.product = draft.productCode;
    page.description = draft.description;
    // The factory's hardware test is never programmed from a draft.
    page.checked = draft.flags & ~ConfigFlag::kHardwareTest;
    page.startAt = draft.startAt;
    page.stopAt = draft.stopAt;
    page.startWait = draft.startWait;
    page.allowRead = (draft.passwordWord & PasswordBits::kReadWithout) != 0;
    page.allowWrite = (draft.passwordWord & PasswordBits::kWriteWithout) != 0;
    return page;
}

void EncodedConfig::ApplyTo(LoggerRecord &record) const
{
    record.imageToProgram = image;
    record.flags = flags;
    record.startAtSeconds = startAtSeconds;
    record.stopAtSeconds = stopAtSeconds;
    record.startDelayMinutes = startDelayMinutes;
    record.loggerZoneHours = zoneHours;
    record.loggerDaylight = daylight;
    if (passwordWord)
        record.passwordWord = *passwordWord;
    if (serialCheck)
        record.serialCheck = *serialCheck;
    if (productCheck)
        record.productCheck = *productCheck;
    if (!statisticsCleared)
        return;
    for (Channel channel : {Channel::Internal, Channel::External, Channel::Humidity}) {
        const quint8 needed = channel == Channel::External ? SensorPresence::kExternal
                              : channel == Channel::Humidity ? SensorPresence::kDigital
                                                             : 0;
        if (needed != 0 && !(record.sensorPresence & needed))
            continue;
        ChannelFields fields = FieldsOf(record, channel);
        fields.min = fields.max = fields.stat = 0;
    }
}

ConfigEncoder::Layout ConfigEncoder::LayoutOf(const LoggerRecord &record)
{
    if (record.rawImageFile)
        return Layout::Usb;
    return record.firmwareVersion >= kFirstNewLayoutFirmware ? Layout::Newer : Layout::Older;
}

EncodedConfig ConfigEncoder::Encode(const Input &in)
{
    const LoggerRecord &r = in.record;
    const Layout layout = LayoutOf(r);
    EncodedConfig out;
    out.image = layout == Layout::Usb ? r.imageWork : r.imageRead;
    if (layout == Layout::Newer) {
        // Fields the programming does not write keep what the logger holds:
        // the whole image is turned to host order and back.
        LinkHost::SwapConfigByteOrder(out.image.data());
    }
    out.startAtSeconds = Seconds(in.page.checked & ConfigFlag::kStartAtTime, in.page.startAt);
    out.stopAtSeconds = Seconds(in.page.checked & ConfigFlag::kStopAtTime, in.page.stopAt);
    out.startDelayMinutes = StartWaitMinutes(in.page.startWait);
    out.zoneHours = quint8(qint8(std::trunc(in.settings.timeZoneHours)));
    out.daylight = quint8(in.settings.timeZoneDaylight);
    if (layout == Layout::Newer)
        EncodeNewer(in, out);
    else
        EncodeOlder(in, layout, out);
    return out;
}

int ConfigEncoder::LevelToHundredths(double level)
{
    qint64 n = TruncatedHundredths(std::fabs(level));
    if (n % kDigitBase > kRoundUpDigit)
        n = (n / kDigitBase + 1) * kDigitBase;
    return int(level < 0 ? -n : n);
}

int ConfigEncoder::HumidityToHundredths(double level)
{
    const double magnitude = std::fmin(std::fabs(level), kMaxLevelMagnitude);
    if (!(magnitude > 0))
        return 0;
    const qint64 n = std::llround(magnitude * kHumidityUnitsPerPercent) / kHumidityUnitsPerHundredth;
    return int(level < 0 ? -n : n);
}

int ConfigEncoder::LevelToTenths(double level)
{
    const int hundredths = LevelToHundredths(level);
    const int half = kDigitBase / 2;
    return (hundredths + (hundredths < 0 ? -half : half)) / kDigitBase;
}

int ConfigEncoder::StartWaitTotalMinutes(const QDateTime &startWait)
{
    if (!startWait.isValid())
        return 0;
    const int days = startWait.date().year() % kTwoDigitYear;
    const QTime time = startWait.time();
    return days * kMinutesPerDay + time.hour() * kMinutesPerHour + time.minute();
}

quint16 ConfigEncoder::StartWaitMinutes(const QDateTime &startWait)
{
    // Held to what the 16-bit field holds; a wrapped value would start the
    // logger days early.
    return quint16(qMin(StartWaitTotalMinutes(startWait), kMaxStartWaitMinutes));
}
