#include "link/serialidentity.h"

#include "link/cgestionserie.h"

namespace SerialIdentity {

Verdict Judge(const Read &in)
{
    Verdict verdict;
    verdict.writtenSerialRead = !in.expected.isEmpty() && in.read == in.expected.first();
    // A first read names the logger; a logger that never had a serial
    // number cannot be told from another.
    verdict.anotherLogger = !in.held.isEmpty() && in.read != in.held && !in.expected.contains(in.read);
    return verdict;
}

QString SerialOfImage(const ConfigImage::Bytes &image, quint16 firmwareVersion)
{
    const int offset = firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware ? ConfigImage::New::kSerial
                                                                               : ConfigImage::Old::kSerial;
    return CGestionSerie::RxImageText(image, offset, offset + ConfigImage::kTextBytes);
}

} // namespace SerialIdentity
