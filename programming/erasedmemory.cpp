#include "programming/erasedmemory.h"

#include "link/cgestionserie.h"
#include "link/serialidentity.h"
#include "programming/programmingfollowup.h"

#include <tuple>

namespace ErasedMemory {

namespace {

// What this program knows of an erased logger that its erased memory no
// longer says: its identity, the memory, trips, range and sensors read
// before the erase, and the erase and the programming it stopped.
template <typename Record>
auto Known(Record &r)
{
    return std::tie(r.serialNumber, r.serialCheck, r.productCode, r.productCheck, r.deviceType, r.memorySize,
                    r.tripCount, r.rangeMin, r.rangeMax, r.sensorPresence, r.imageToProgram, r.imageProgrammed,
                    r.expectedSerial, r.erasedFirmware, r.erasedAt);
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
    if (record.draft != LoggerRecord::Draft::Unverified)
        record.TakeDraftOf(erased);
    Known(record) = Known(erased);
    record.channelCount = ConfigImage::CountChannels(record.sensorPresence, record.flags);
    record.draft = LoggerRecord::Draft::Unverified;
}

ProgramPage PageOf(const LoggerRecord &record)
{
    ProgramPage page = ProgramPage::Of(record);
    if (const std::optional<Identity> known = KnownIdentity(record)) {
        page.serial = known->serial;
        page.product = known->product;
    }
    return page;
}

} // namespace ErasedMemory
