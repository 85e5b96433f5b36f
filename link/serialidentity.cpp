#include "link/serialidentity.h"

#include "link/cgestionserie.h"

namespace SerialIdentity {

namespace {

constexpr quint8 kBlankByte = 0xFF;

int SerialOffset(bool newLayout)
{
    return newLayout ? ConfigImage::New::kSerial : ConfigImage::Old::kSerial;
}

QString TextAt(const ConfigImage::Bytes &image, int offset)
{
    return CGestionSerie::RxImageText(image, offset, offset + ConfigImage::kTextBytes);
}

} // namespace

ImageIdentity IdentityOfImage(const ConfigImage::Bytes &received, quint16 firmwareVersion,
                              const QString &blankSerial)
{
    namespace Old = ConfigImage::Old;
    namespace New = ConfigImage::New;
    ImageIdentity identity;
    identity.newLayout = firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware;
    const bool newLayout = identity.newLayout;
    // Text fields lie past the newer layout's little-endian head: they read
    // alike in both byte orders.
    identity.serial = TextAt(received, SerialOffset(newLayout));
    if (newLayout)
        identity.serialCheck = TextAt(received, New::kSerialCheck);
    const QString product = TextAt(received, newLayout ? New::kProduct : Old::kProduct);
    const QString description = TextAt(received, newLayout ? New::kDescription : Old::kDescription);
    const int markA = newLayout ? New::kBlankMarkA : Old::kBlankMarkA;
    const int markB = newLayout ? New::kBlankMarkB : Old::kBlankMarkB;
    identity.blank = identity.serial.isEmpty() && product.isEmpty() && description.isEmpty()
                     && received[size_t(markA)] == kBlankByte && received[size_t(markB)] == kBlankByte;
    if (identity.blank)
        identity.serial = blankSerial;
    return identity;
}

Verdict Judge(const Read &in)
{
    Verdict verdict;
    const ImageIdentity &image = in.image;
    verdict.writtenSerialRead = in.written && !image.blank && image.serial == *in.written;
    // The firmware does not change with an erase: erased memory of another
    // version is another logger.
    verdict.erasedByThisProgram = image.blank && in.erasedFirmware != 0 && in.erasedFirmware == in.firmwareVersion;
    // A first read names the logger.
    if (!in.heldRead || verdict.writtenSerialRead || verdict.erasedByThisProgram)
        return verdict;
    // Erased memory carries no serial number of its own (the blank one, or
    // the factory one on a locked Logger tab), so it is the record's only by
    // the firmware: the one read before this program's erase (above), or,
    // while none stands, the one read with the erased memory the record
    // holds.
    if (image.blank ? in.erasedFirmware == 0 && in.heldBlank && in.heldFirmware == in.firmwareVersion
                    : image.serial == in.held)
        return verdict;
    // A newer-layout image whose serial number lost its agreement with the
    // serial check while the check is still the record's is the record's
    // logger with a damaged image: the decoder's corrupted path takes it.
    // So is a true image read after a damaged one.
    const auto isHeld = [&in](const QString &serial) {
        return !serial.isEmpty() && (serial == in.held || serial == in.heldCheck);
    };
    if (image.newLayout && !image.blank && (isHeld(image.serialCheck) || isHeld(image.serial)))
        return verdict;
    const bool settled = image.blank || (image.newLayout && image.serialCheck == image.serial);
    // Anything else that names another logger does so only when a second
    // read names it again, serial number and check alike.
    const LoggerRecord::NamedIdentity named{image.serial, image.serialCheck};
    if (settled || named == in.unconfirmed) {
        verdict.outcome = Outcome::AnotherLogger;
        return verdict;
    }
    verdict.outcome = Outcome::ReadAgain;
    verdict.named = named;
    return verdict;
}

QString SerialOfImage(const ConfigImage::Bytes &image, quint16 firmwareVersion)
{
    return TextAt(image, SerialOffset(firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware));
}

} // namespace SerialIdentity
