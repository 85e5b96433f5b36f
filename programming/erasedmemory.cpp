#include "programming/erasedmemory.h"

#include "link/cgestionserie.h"
#include "link/serialidentity.h"
#include "programming/programmingfollowup.h"

#include <tuple>

namespace ErasedMemory {

namespace {

// The fields of a record that its logger's configuration gives, and the
// programming this program was making of it.
template <typename Record>
auto Configuration(Record &r)
{
    return std::tie(r.serialNumber, r.serialCheck, r.productCode, r.productCheck, r.description, r.deviceType,
                    r.memorySize, r.tripCount, r.maxTrips, r.flags, r.rangeMin, r.rangeMax,
                    r.intervalSeconds, r.durationSeconds, r.startDelayMinutes, r.stopAfterReadings,
                    r.startAtSeconds, r.stopAtSeconds, r.startAt, r.stopAt, r.startWait, r.sensorPresence,
                    r.channelCount, r.loggerZoneHours, r.loggerDaylight, r.imageToProgram, r.imageProgrammed,
                    r.expectedSerial, r.erasedFirmware, r.erasedAt);
}

template <typename Record>
auto Channels(Record &r)
{
    return std::tie(r.intHH, r.intH, r.intL, r.intLL, r.intConsecutiveDelay, r.intTotalDelay, r.extHH, r.extH,
                    r.extL, r.extLL, r.extConsecutiveDelay, r.extTotalDelay, r.humHH, r.humH, r.humL, r.humLL,
                    r.humConsecutiveDelay, r.humTotalDelay);
}

} // namespace

bool EraseStands(const LoggerRecord &record)
{
    return record.erasedFirmware != 0 && record.erasedFirmware == record.firmwareVersion;
}

bool HoldsNoConfiguration(const LoggerRecord &record)
{
    if (record.fromFile || record.rawImageFile)
        return false;
    if (EraseStands(record))
        return true;
    return record.configReads > 0
           && SerialIdentity::IdentityOfImage(record.imageRead, record.firmwareVersion, QString()).blank;
}

ConfigImage::Bytes BaseImage(const LoggerRecord &record)
{
    if (EraseStands(record))
        return ProgrammingFollowUp::LoggerOrder(record.imageProgrammed, record.firmwareVersion);
    return record.imageRead;
}

std::optional<Identity> KnownIdentity(const LoggerRecord &record)
{
    if (!EraseStands(record))
        return std::nullopt;
    const bool newLayout = record.firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware;
    const auto text = [&record](int offset) {
        return CGestionSerie::RxImageText(record.imageProgrammed, offset, offset + ConfigImage::kTextBytes);
    };
    return Identity{text(newLayout ? ConfigImage::New::kSerial : ConfigImage::Old::kSerial),
                    text(newLayout ? ConfigImage::New::kProduct : ConfigImage::Old::kProduct)};
}

bool MayBe(const LoggerRecord &record, const LoggerRecord &erased)
{
    return !EraseStands(record) && HoldsNoConfiguration(record) && erased.erasedFirmware != 0
           && erased.erasedFirmware == record.firmwareVersion;
}

void Adopt(LoggerRecord &record, const LoggerRecord &erased)
{
    Configuration(record) = Configuration(erased);
    Channels(record) = Channels(erased);
}

ProgramPage PageOf(const LoggerRecord &erased)
{
    ProgramPage page;
    if (const std::optional<Identity> known = KnownIdentity(erased)) {
        page.serial = known->serial;
        page.product = known->product;
    }
    page.description = erased.description;
    page.checked = erased.flags;
    // The times as the stopped programming encoded them.
    if (erased.flags & ConfigFlag::kStartAtTime)
        page.startAt = LinkHost::SecondsToDateTime(qint32(erased.startAtSeconds));
    if (erased.flags & ConfigFlag::kStopAtTime)
        page.stopAt = LinkHost::SecondsToDateTime(qint32(erased.stopAtSeconds));
    page.startWait = LinkHost::StartWaitFromMinutes(erased.startDelayMinutes);
    return page;
}

} // namespace ErasedMemory
