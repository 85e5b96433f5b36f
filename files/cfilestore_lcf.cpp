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
constexpr quint8 kInternalThermistor = 0x1;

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

// Saving writes the configuration image and opening decodes the record from
// it: the image of an import (older layout, as the firmware word 0 says)
// carries what the import knows, or a saved import would open without its
// serial number, description, interval and unit. The layout's description
// field holds 16 bytes; a longer description is cut there.
void WriteImportedImage(LoggerRecord &r)
{
    using namespace ConfigImage;
    r.imageWork.fill(0);
    LinkHost::PutBigEndian(r.imageWork.data(), Old::kInterval, quint32(r.intervalSeconds), 16);
    LinkHost::PutBigEndian(r.imageWork.data(), Old::kFlagsLow, r.flags & 0xFFFF, 16);
    r.imageWork[Old::kRangeMin] = quint8(qint8(r.rangeMin));
    r.imageWork[Old::kRangeMax] = quint8(qint8(r.rangeMax));
    // Texts one byte a character, as programming writes them.
    PutText(r.imageWork, Old::kSerial, kTextBytes, r.serialNumber);
    PutText(r.imageWork, Old::kDescription, kTextBytes, r.description);
}

} // namespace

int CFileStore::LcfCountsToTenths(int count)
{
    const double x = count;
    const double p = -2e-10 * std::pow(x, 4.0) + 4e-7 * std::pow(x, 3.0) - 0.0002 * x * x + 0.1048 * x + 17.067;
    return int(4 * p);
}

bool CFileStore::DecodeLcf(const QByteArray &bytes, LoggerRecord &r)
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
    r.startSeconds = 0;
    r.rangeMin = kImportedRangeMin;
    r.rangeMax = kImportedRangeMax;
    r.fromFile = true;
    r.autoDownloadRequested = false;
    r.disconnected = false;
    r.saved = true;
    r.rawImageFile = false;
    r.sampleCount = 0;
    r.serialNumber = FixedText(bytes, kSerialOffset, kSerialBytes);
    r.description = FixedText(bytes, kDescriptionOffset, kDescriptionBytes);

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
    // channel in Celsius, readings a fixed interval apart.
    r.firmwareVersion = 0;
    r.flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius;
    r.channelCount = 1;
    r.sensorPresence = kInternalThermistor;
    r.intervalSeconds = kImportedIntervalSeconds;
    r.downloadedCount = r.sampleCount;
    r.endSeconds = r.sampleCount > 0 ? (r.sampleCount - 1) * kImportedIntervalSeconds : 0;
    r.startTime = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    WriteImportedImage(r);
    LoggerRecord::Readings &readings = r.readings;
    readings.startSeconds = r.startSeconds;
    readings.endSeconds = r.endSeconds;
    readings.startTime = r.startTime;
    readings.words = r.sampleCount;
    readings.intervalSeconds = kImportedIntervalSeconds;
    readings.recorded = r;
    LinkHost::ProgramTimesFromSeconds(readings.recorded);
    readings.image = r.imageWork;
    readings.cursor1 = readings.cursor2 = 0;
    readings.viewStored = false;
    LinkHost::ShowReadings(readings);
    return true;
}

bool CFileStore::ImportLcf(const QString &path, LoggerRecord &record) const
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return false;
    return DecodeLcf(*bytes, record);
}
