// Import of the foreign ".lcf" logger files: identity texts at fixed
// offsets, and the temperature readings as 10-bit sensor counts packed four
// to five bytes after the last block marker.
#include "files/cfilestore.h"

#include "link/configimage.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <cmath>

namespace {

constexpr int kSerialOffset = 280;
constexpr int kSerialBytes = 16;
constexpr int kDescriptionOffset = 296;
constexpr int kDescriptionBytes = 32;
// Little-endian word holding ten times the number of readings.
constexpr int kCountOffset = 468;
constexpr int kCountBytes = 2;
constexpr int kCountDivisor = 10;
const QByteArray kMarker = QByteArray::fromHex("520FC966");
// The readings start this far after the end of the last marker.
constexpr int kReadingsGap = 20;
constexpr int kGroupBytes = 5;
constexpr int kValuesPerGroup = 4;
constexpr int kBitsPerValue = 10;
constexpr int kBitsPerByte = 8;
constexpr quint64 kValueMask = 0x3FF;

// What the file does not say about its readings.
constexpr qint32 kImportedIntervalSeconds = 60;
constexpr qint32 kImportedRangeMin = -40;
constexpr qint32 kImportedRangeMax = 100;
// One internal temperature channel, in Celsius.
constexpr quint32 kImportedFlags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius;

// The file is read as if it went on with zero bytes.
quint8 ByteAt(const QByteArray &bytes, int offset)
{
    return offset >= 0 && offset < bytes.size() ? quint8(bytes.at(offset)) : 0;
}

QString FixedText(const QByteArray &bytes, int offset, int size)
{
    QByteArray text;
    for (int i = 0; i < size; ++i) {
        const quint8 byte = ByteAt(bytes, offset + i);
        if (byte == 0)
            break;
        text.append(char(byte));
    }
    return QString::fromLatin1(text);
}

// The import's configuration as an image of the older layout (as the
// firmware word 0 says): the serial number and description the file gives,
// and the interval, unit and range it does not. Saving writes the image with
// the readings, and opening the saved file decodes its record from it.
ConfigImage::Bytes ImportedImage(const QString &serial, const QString &description)
{
    using namespace ConfigImage;
    Bytes image{};
    LinkHost::PutBigEndian(image.data(), Old::kInterval, quint32(kImportedIntervalSeconds), 16);
    LinkHost::PutBigEndian(image.data(), Old::kFlagsLow, kImportedFlags & 0xFFFF, 16);
    image[Old::kRangeMin] = quint8(qint8(kImportedRangeMin));
    image[Old::kRangeMax] = quint8(qint8(kImportedRangeMax));
    // Texts one byte a character, as programming writes them; a description
    // that fills the first field goes on in the second.
    PutText(image, Old::kSerial, kTextBytes, serial);
    PutText(image, Old::kDescription, kTextBytes, description.left(kTextBytes));
    PutText(image, Old::kDescription2, kTextBytes, description.mid(kTextBytes));
    return image;
}

} // namespace

int CFileStore::LcfCountsToTenths(int count)
{
    const double x = count;
    const double p = -2e-10 * std::pow(x, 4.0) + 4e-7 * std::pow(x, 3.0) - 0.0002 * x * x + 0.1048 * x + 17.067;
    return int(4 * p);
}

bool CFileStore::DecodeLcf(const QByteArray &bytes, LoggerRecord &r, LinkHost &host)
{
    // A file cut short is refused before anything is taken from it: the
    // fixed fields and every counted reading must lie inside the file, or
    // the missing bytes would show as readings of 6.8 degrees.
    if (bytes.size() < kDescriptionOffset + kDescriptionBytes)
        return false;
    const int marker = bytes.lastIndexOf(kMarker);
    int count = 0;
    int readingsAt = 0;
    if (marker >= 0) {
        if (bytes.size() < kCountOffset + kCountBytes)
            return false;
        count = (ByteAt(bytes, kCountOffset) | ByteAt(bytes, kCountOffset + 1) << 8) / kCountDivisor;
        readingsAt = marker + kMarker.size() + kReadingsGap;
        // Whole groups, then the bytes that hold the counted values of a
        // last partial group.
        const int partialValues = count % kValuesPerGroup;
        const qint64 needed = readingsAt + qint64(count / kValuesPerGroup) * kGroupBytes
                              + (partialValues * kBitsPerValue + kBitsPerByte - 1) / kBitsPerByte;
        if (needed > bytes.size())
            return false;
    }

    r.linkWanted = false;
    r.fromFile = true;
    r.autoDownloadRequested = false;
    r.disconnected = false;
    r.saved = true;
    r.rawImageFile = false;
    r.sampleCount = 0;
    if (marker >= 0) {
        int at = readingsAt;
        // A last partial group also fills up to three words past the count;
        // the count leaves them out of the readings (bytes past the file's
        // end read as 0 there).
        for (int index = 0; index < count; index += kValuesPerGroup, at += kGroupBytes) {
            quint64 group = 0;
            for (int i = 0; i < kGroupBytes; ++i)
                group = group << 8 | ByteAt(bytes, at + i);
            for (int v = 0; v < kValuesPerGroup; ++v) {
                const int value = int(group >> (kBitsPerValue * (kValuesPerGroup - 1 - v)) & kValueMask);
                r.readings.samples[index + v] = qint16(LcfCountsToTenths(value) & SampleWord::kValueMask);
            }
        }
        r.sampleCount = count;
    }

    // The file gives no timing or channel layout: one internal temperature
    // channel in Celsius, readings a fixed interval apart from the start of
    // logger time. The import says of them what its saved data file will.
    r.firmwareVersion = 0;
    r.firmwareText.clear();
    r.statusWord = 0;
    r.imageWork = ImportedImage(FixedText(bytes, kSerialOffset, kSerialBytes),
                                FixedText(bytes, kDescriptionOffset, kDescriptionBytes));
    const LoggerConfiguration configuration = host.FileConfiguration(r);
    static_cast<LoggerConfiguration &>(r) = configuration;
    r.startSeconds = 0;
    r.downloadedCount = r.sampleCount;
    r.endSeconds = r.sampleCount > 0 ? (r.sampleCount - 1) * kImportedIntervalSeconds : 0;
    r.startTime = LinkHost::SecondsToDateTime(r.startSeconds);
    LoggerRecord::Readings &readings = r.readings;
    readings.startSeconds = r.startSeconds;
    readings.endSeconds = r.endSeconds;
    readings.startTime = r.startTime;
    readings.words = r.sampleCount;
    readings.intervalSeconds = configuration.intervalSeconds;
    readings.recorded = configuration;
    readings.image = r.imageWork;
    readings.cursor1 = readings.cursor2 = 0;
    readings.viewStored = false;
    LinkHost::ShowReadings(readings);
    return true;
}

bool CFileStore::ImportLcf(const QString &path, LoggerRecord &record) const
{
    if (!m_host)
        return false;
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return false;
    return DecodeLcf(*bytes, record, *m_host);
}
