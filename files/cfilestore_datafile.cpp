// Logger data files: the record's identity, configuration image, readings,
// comment, cursor window and statistics as a Qt 4.8 data stream, followed by
// the checksum. The USB logger's own drive file (a raw memory image) is read
// by the same reader.
#include "files/cfilestore.h"

#include "link/configimage.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"

#include <QDataStream>
#include <QIODevice>

#include <memory>

namespace {

// Firmware 276 and older store the count in 16 bits and each sample in 32.
constexpr quint16 kLastOldLayoutVersion = 276;
constexpr int kOldLayoutMaxCount = 0xFFFF;
// A version word whose high byte is this marks a raw USB memory image.
constexpr quint8 kRawImageMarker = 0xA5;
// Configuration block plus the table after it, at the head of a raw image.
constexpr int kRawHeadBytes = 512;
constexpr quint32 kNullStringLength = 0xFFFFFFFF;
// The cursor fields are signed 16-bit.
constexpr int kMaxFileCursor = 0x7FFF;

bool OldLayout(quint16 version)
{
    return version <= kLastOldLayoutVersion;
}

// Reads a Qt 4.8 string, refusing a length the rest of the data cannot hold
// instead of letting the stream chase it.
bool ReadString(QDataStream &in, QString &text)
{
    const QByteArray head = in.device()->peek(sizeof(quint32));
    if (head.size() < int(sizeof(quint32)))
        return false;
    const quint32 length = (quint32(quint8(head[0])) << 24) | (quint32(quint8(head[1])) << 16)
                           | (quint32(quint8(head[2])) << 8) | quint32(quint8(head[3]));
    const qint64 available = in.device()->bytesAvailable() - qint64(sizeof(quint32));
    if (length != kNullStringLength && (length % 2 != 0 || qint64(length) > available))
        return false;
    in >> text;
    return in.status() == QDataStream::Ok;
}

// Sample words of a raw image: every whole byte pair after the head. A last
// odd byte is half a word the logger never finished writing.
int RawImageWords(const QByteArray &bytes)
{
    const int sampleBytes = qMax(0, bytes.size() - kRawHeadBytes);
    return sampleBytes / 2;
}

// Erased logger memory reads as all ones.
constexpr qint16 kErasedWord = qint16(-1);

// The configuration read of a serial logger gives its start one day early
// (the logger counts its start from the day before). Files this program
// saved after such a read, before the readings kept their own start, hold
// that value as the start of their readings; the image inside them holds
// the logger's own start, which is what they were always shown at.
constexpr qint32 kReadStartOffsetSeconds = 86400;

qint32 SerialFileStart(const LoggerRecord &record, qint32 fileStart)
{
    // A start moved by hand is written into the saved image too, so this
    // rule never takes it for the day-early one.
    const qint32 imageStart = qint32(ConfigImage::U32(record.imageWork, ConfigImage::New::kLoggerStart));
    static_assert(ConfigImage::New::kLoggerStart == ConfigImage::Old::kLoggerStart);
    return qint64(fileStart) == qint64(imageStart) - kReadStartOffsetSeconds ? imageStart : fileStart;
}

// The recording of an opened file: a data file's own start and count; the
// USB model's start and end from its image, as its files hold no start of
// their own that says more. The configuration is the file's image, decoded.
void TakeOpenedReadings(LoggerRecord &record, bool rawImage, int words)
{
    LoggerRecord::Readings &readings = record.readings;
    readings.recorded = record;
    LinkHost::ProgramTimesFromSeconds(readings.recorded);
    readings.image = record.imageWork;
    readings.words = words;
    readings.intervalSeconds = record.intervalSeconds;
    if (rawImage)
        readings.startSeconds = record.startSeconds;
    if (record.usbModel) {
        readings.startTime = record.startTime;
        readings.endTime = record.endTime;
    } else {
        readings.startSeconds = SerialFileStart(record, readings.startSeconds);
        readings.startTime = LinkHost::SecondsToDateTime(readings.startSeconds);
    }
    const qint64 count = record.channelCount > 0 ? words / record.channelCount : 0;
    readings.endSeconds = qint32(readings.startSeconds + qMax<qint64>(count - 1, 0) * readings.intervalSeconds);
    // Cursors a newer-layout file holds but were never applied narrow no
    // view; an older layout's narrow it as they are stored. A stored trim
    // narrows the view again.
    if (!readings.viewStored && record.firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware) {
        readings.cursor1 = 0;
        readings.cursor2 = 0;
    }
    LinkHost::ShowReadings(readings);
}

bool DecodeRawImage(const QByteArray &bytes, LoggerRecord &record)
{
    // Longer than any logger memory, even by half a word: not a logger's.
    if (bytes.size() > kRawHeadBytes + 2 * kMaxSampleWords)
        return false;
    const int words = RawImageWords(bytes);
    record.fromFile = true;
    record.rawImageFile = true;
    record.autoDownloadRequested = false;
    record.disconnected = false;
    record.sampleCount = 0;
    record.rawFileBytes = bytes;
    for (int i = 0; i < kRawHeadBytes; ++i)
        record.imageWork[i] = i < bytes.size() ? quint8(bytes[i]) : 0;
    LoggerRecord::Readings &readings = record.readings;
    readings.words = 0;
    for (int w = 0; w < words; ++w) {
        const int at = kRawHeadBytes + 2 * w;
        readings.samples[w] = qint16(quint16(quint8(bytes[at]) << 8 | quint8(bytes[at + 1])));
    }
    readings.comment = QString("");
    readings.cursor1 = 0;
    readings.cursor2 = 0;
    readings.viewStored = false;
    readings.intViewMax = readings.intViewMin = readings.intAverage = 0.0;
    readings.humViewMax = readings.humViewMin = readings.humAverage = 0.0f;
    readings.extViewMax = readings.extViewMin = readings.extAverage = 0.0f;
    return true;
}

bool DecodeStream(QDataStream &in, LoggerRecord &record)
{
    qint32 status = 0;
    quint16 imageLength = 0;
    in >> status >> imageLength;
    if (in.status() != QDataStream::Ok || imageLength > kConfigImageBytes)
        return false;
    record.statusWord = quint32(status);
    if (in.readRawData(reinterpret_cast<char *>(record.imageWork.data()), imageLength) != imageLength)
        return false;

    qint32 start = 0;
    qint32 count = 0;
    in >> start;
    if (OldLayout(record.firmwareVersion)) {
        quint16 oldCount = 0;
        in >> oldCount;
        count = oldCount;
    } else {
        in >> count;
    }
    if (in.status() != QDataStream::Ok || count < 0 || count > kMaxSampleWords)
        return false;
    const int sampleBytes = OldLayout(record.firmwareVersion) ? 4 : 2;
    if (in.device()->bytesAvailable() < qint64(count) * sampleBytes)
        return false;
    LoggerRecord::Readings &readings = record.readings;
    record.startSeconds = start;
    record.sampleCount = count;
    readings.startSeconds = start;
    readings.words = count;
    for (int i = 0; i < count; ++i) {
        if (OldLayout(record.firmwareVersion)) {
            qint32 wide = 0;
            in >> wide;
            readings.samples[i] = qint16(quint16(wide & 0xFFFF));
        } else {
            in >> readings.samples[i];
        }
    }
    record.fromFile = true;
    record.autoDownloadRequested = false;
    record.disconnected = false;
    record.saved = true;
    record.rawImageFile = false;

    if (!ReadString(in, readings.comment))
        return false;
    quint16 cursor1 = 0;
    quint16 cursor2 = 0;
    qint8 viewStored = 0;
    double stats[9] = {};
    in >> cursor1 >> cursor2 >> viewStored;
    for (double &value : stats)
        in >> value;
    if (in.status() != QDataStream::Ok)
        return false;
    readings.cursor1 = cursor1;
    readings.cursor2 = cursor2;
    readings.viewStored = viewStored != 0;
    readings.intViewMax = stats[0];
    readings.intViewMin = stats[1];
    readings.intAverage = stats[2];
    readings.humViewMax = float(stats[3]);
    readings.humViewMin = float(stats[4]);
    readings.humAverage = float(stats[5]);
    readings.extViewMax = float(stats[6]);
    readings.extViewMin = float(stats[7]);
    readings.extAverage = float(stats[8]);
    return true;
}

} // namespace

std::optional<QByteArray> CFileStore::EncodeDataFile(const LoggerRecord::Readings &readings)
{
    // All the readings are kept; a cursor window only narrows the view.
    // The readings are written with the configuration they were recorded
    // under, whatever the record holds for the logger's next trip.
    const LoggerConfiguration &recorded = readings.recorded;
    const int count = qBound(0, readings.words, kMaxSampleWords);
    const bool oldLayout = OldLayout(recorded.firmwareVersion);
    if (oldLayout && count > kOldLayoutMaxCount)
        return std::nullopt;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << recorded.firmwareVersion << recorded.firmwareText << qint32(recorded.statusWord)
            << quint16(kConfigImageBytes);
        out.writeRawData(reinterpret_cast<const char *>(readings.image.data()), kConfigImageBytes);
        out << qint32(readings.startSeconds);
        if (oldLayout) {
            out << quint16(count);
            for (int i = 0; i < count; ++i)
                out << qint32(readings.samples[i]);
        } else {
            out << qint32(count);
            for (int i = 0; i < count; ++i)
                out << readings.samples[i];
        }
        // The cursors have 16 bits in the file; a window they cannot hold
        // is left out rather than stored wrapped onto other readings.
        const bool trim = CursorsFit(readings);
        out << readings.comment << qint16(trim ? readings.cursor1 : 0) << qint16(trim ? readings.cursor2 : 0)
            << qint8(trim && readings.viewStored ? 1 : 0) << readings.intViewMax << readings.intViewMin
            << readings.intAverage << double(readings.humViewMax) << double(readings.humViewMin)
            << double(readings.humAverage) << double(readings.extViewMax) << double(readings.extViewMin)
            << double(readings.extAverage);
    }
    const quint16 sum = Checksum(bytes);
    bytes.append(char(sum >> 8));
    bytes.append(char(sum & 0xFF));
    return bytes;
}

bool CFileStore::DecodeDataFile(const QByteArray &bytes, LoggerRecord &record)
{
    // Decode into a copy so a file that fails half way changes nothing.
    auto decoded = std::make_unique<LoggerRecord>(record);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    in >> decoded->firmwareVersion;
    if (in.status() != QDataStream::Ok)
        return false;
    bool ok = false;
    if ((decoded->firmwareVersion >> 8) == kRawImageMarker)
        ok = DecodeRawImage(bytes, *decoded);
    else
        ok = ReadString(in, decoded->firmwareText) && DecodeStream(in, *decoded);
    if (ok)
        record = *decoded;
    return ok;
}

bool CFileStore::LoadDataFile(const QString &path, LoggerRecord &record) const
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    return bytes && DecodeDataFile(*bytes, record);
}

bool CFileStore::CursorsFit(const LoggerRecord::Readings &readings)
{
    const auto fits = [](int cursor) { return cursor >= 0 && cursor <= kMaxFileCursor; };
    return fits(readings.cursor1) && fits(readings.cursor2);
}

CFileStore::SaveOutcome CFileStore::SaveDataFile(const QString &path, int index) const
{
    SaveOutcome outcome;
    if (!m_host)
        return outcome;
    // A copy taken under the lock: a link thread may write the record while
    // the file is built.
    std::unique_ptr<LoggerRecord::Readings> copy;
    {
        const auto locked = m_host->loggers.Lock();
        if (const LoggerRecord *record = locked.RecordAtRow(index))
            copy = std::make_unique<LoggerRecord::Readings>(record->readings);
    }
    if (!copy)
        return outcome;
    const std::optional<QByteArray> bytes = EncodeDataFile(*copy);
    outcome.written = bytes && WriteWholeFile(path, *bytes);
    outcome.trimDropped = outcome.written && copy->viewStored && !CursorsFit(*copy);
    return outcome;
}

bool CFileStore::OpenDataFile(const QString &path, LoggerRecord &record, RawImageOrder rawToHostOrder) const
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    return bytes && OpenDataBytes(*bytes, record, rawToHostOrder);
}

CFileStore::OpenOutcome CFileStore::OpenDataBytes(const QByteArray &bytes, LoggerRecord &record,
                                                  RawImageOrder rawToHostOrder, OpenAs kind) const
{
    OpenOutcome outcome;
    if (!m_host)
        return outcome;
    auto opened = std::make_unique<LoggerRecord>(record);
    if (!DecodeDataFile(bytes, *opened))
        return outcome;
    if (kind == OpenAs::LiveLogger)
        opened->fromFile = false;
    const bool rawImage = ConfigImage::IsRawUsbImage(opened->firmwareVersion);
    // The words the file really holds. The configuration image announces its
    // own count; where it announces more (a file cut short or altered before
    // its checksum was written), the words past the file's end were never
    // read and would show as readings of 0.0.
    int held = rawImage ? RawImageWords(opened->rawFileBytes) : opened->readings.words;
    if (rawImage && rawToHostOrder)
        rawToHostOrder(opened->imageWork.data());
    m_host->DecodeConfigImage(*opened);
    outcome.announcedWords = qMax(opened->sampleCount, 0);
    if (rawImage) {
        // A USB logger's write pointer past its own memory points into
        // erased memory, which holds no readings.
        if (opened->memorySize > 0)
            held = qMin(held, opened->memorySize / 2);
        if (outcome.announcedWords > held) {
            while (held > 0 && opened->readings.samples[size_t(held - 1)] == kErasedWord)
                --held;
        }
    }
    opened->sampleCount = qMin(opened->sampleCount, held);
    opened->downloadedCount = qMin(opened->downloadedCount, held);
    // A data file's readings are the words it holds, also where its image,
    // read before the logger recorded its last readings, counts fewer.
    const int words = rawImage ? qMax(opened->sampleCount, 0) : held;
    outcome.takenWords = words;
    TakeOpenedReadings(*opened, rawImage, words);
    record = *opened;
    outcome.opened = true;
    return outcome;
}
