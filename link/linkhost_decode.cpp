#include "link/linkhost.h"

#include "link/cgestionserie.h"
#include "link/configimage.h"

#include <memory>

using namespace ConfigImage;

namespace {

constexpr int kSecondsPerHour = 3600;
// The USB model's own version sits in the low byte of the firmware word.
constexpr quint16 kUsbFirmwareMask = 0x00FF;

// The USB model's image at the older layout's offsets.
void DecodeUsbHead(LoggerRecord &record)
{
    const Bytes &image = record.imageWork;
    record.startAtSeconds = U32(image, Old::kStartAt);
    record.stopAtSeconds = U32(image, Old::kStopAt);
    record.startDelayMinutes = quint16(U16(image, Old::kStartDelayMinutes));
    record.intervalSeconds = qint32(U16(image, Old::kInterval));
    record.flags = U16(image, Old::kFlagsLow);
    // A zero write pointer keeps the count the data file gave.
    const int count = ClampSampleCount(U16(image, Old::kWritePointer) / kBytesPerSampleWord);
    if (count != 0)
        record.sampleCount = count;
    record.downloadedCount = ClampSampleCount(record.sampleCount);

    StoreChannel(record, Channel::Internal, ReadChannel(image, Old::kInternal));
    record.memorySize = qint32(U16(image, Old::kMemorySize));
    record.tripCount = qint32(U16(image, Old::kTripCount));
    record.maxTrips = qint32(qMin<quint32>(U16(image, Old::kMaxTrips), kUnlimitedTrips));
    record.rangeMin = SignedByte(image, Old::kRangeMin);
    record.rangeMax = SignedByte(image, Old::kRangeMax);
    record.stopAfterReadings = U16(image, Old::kStopAfterReadings);
    record.startSeconds = qint32(U32(image, Old::kLoggerStart));
    record.startTime = LinkHost::SecondsToDateTime(record.startSeconds);
    record.serialNumber = LinkHost::ImageText(image, Old::kSerial, Old::kSerial + kTextBytes);
    record.productCode = LinkHost::ImageText(image, Old::kProduct, Old::kProduct + kTextBytes);
    record.sensorPresence = SensorPresence::kInternal;
    record.channelCount = 1;
    record.flags |= ConfigFlag::kIntEnabled;
}

} // namespace

void LinkHost::DecodeConfigImage(LoggerRecord &record)
{
    const quint16 version = record.firmwareVersion;
    record.portName.clear();
    record.usbModel = false;

    if (version >= kFirstNewLayoutFirmware && !IsRawUsbImage(version))
        CGestionSerie::DecodeConfigNew(record, true, *this);
    else
        DecodeOlderImage(record);
    // What the image says is also what the logger held as last read.
    TakeHeld(record, record);
}

LoggerConfiguration LinkHost::FileConfiguration(const LoggerRecord &saved)
{
    auto file = std::make_unique<LoggerRecord>();
    file->firmwareVersion = saved.firmwareVersion;
    file->firmwareText = saved.firmwareText;
    file->statusWord = saved.statusWord;
    file->imageWork = saved.imageWork;
    file->fromFile = true;
    DecodeConfigImage(*file);
    return file->held;
}

void LinkHost::TakeHeld(LoggerRecord &record, const LoggerRecord &read)
{
    record.held = read;
    ProgramTimesFromSeconds(record.held);
    record.heldWords = read.sampleCount;
    record.heldStart = read.startTime;
}

void LinkHost::DecodeOlderImage(LoggerRecord &record)
{
    const quint16 version = record.firmwareVersion;
    const bool rawUsbImage = IsRawUsbImage(version);
    const Bytes &image = record.imageWork;

    record.imageByte0 = quint8(U8(image, Old::kImageByte0));
    record.deviceType = quint8(U8(image, Old::kDeviceType));
    record.imageWord2 = quint16(U16(image, Old::kLoggerWord));
    if (record.deviceType != kUsbDeviceType && !rawUsbImage) {
        // A serial logger's image saved with its readings reads as the
        // download read it, so that the data file shows what the download
        // showed.
        const int fileCount = record.sampleCount;
        CGestionSerie::DecodeConfigOld(record, true, *this);
        // A zero write pointer of the oldest layout keeps the count the data
        // file gave.
        if (record.sampleCount == 0 && version < kFirstExtendedFirmware)
            record.sampleCount = fileCount;
        record.downloadedCount = ClampSampleCount(record.sampleCount);
        return;
    }

    DecodeUsbHead(record);
    record.firmwareVersion = version & kUsbFirmwareMask;
    record.usbModel = true;
    // The USB model keeps its internal levels and statistics in tenths.
    for (double *value : {&record.intHH, &record.intH, &record.intL, &record.intLL, &record.intMin,
                          &record.intMax, &record.intLoggerStat})
        *value *= Usb::kInternalScale;
    record.statusWord = U32(image, Usb::kStatusWord);
    record.firmwareText = QString::asprintf("TalloUSB Ver_%02d_%02d", int(image[Usb::kFirmwareMajor]),
                                            int(image[Usb::kFirmwareMinor]));
    // The model's clock runs on standard time; programmed times in daylight
    // saving time are one hour ahead of it.
    if (CurrentLinkSettings().timeZoneDaylight != 0) {
        if (record.startAtSeconds != 0)
            record.startAtSeconds -= kSecondsPerHour;
        if (record.stopAtSeconds != 0)
            record.stopAtSeconds -= kSecondsPerHour;
    }
    record.startTime = UnpackDateTime(U32(image, Usb::kPackedStart));
    record.endTime = UnpackDateTime(U32(image, Usb::kPackedEnd));
    record.description = ImageText(image, Old::kDescription, Usb::kDescriptionEnd);
    record.userIdConfigured = qint32(U8(image, Usb::kUserIdConfigured));
    record.userNameConfigured = ImageText(image, Usb::kUserNameConfigured, Usb::kUserNameEnd);
    if (LoggedIn()) {
        record.userIdDownloaded = CurrentEmployeeNumber();
        record.userNameDownloaded = CurrentUserName();
    }
    record.loggerZoneHours = quint8(U8(image, Old::kZoneHours));
    record.loggerDaylight = quint8(U32(image, Usb::kDaylight) & Usb::kDaylightBit);
}
