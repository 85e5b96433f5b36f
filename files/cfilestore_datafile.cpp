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
#include <QMutexLocker>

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

// Sample words of a raw image: every byte pair after the head, a last odd
// byte counting as one more word.
int RawImageWords(const QByteArray &bytes)
{
    const int sampleBytes = qMax(0, bytes.size() - kRawHeadBytes);
    return (sampleBytes + 1) / 2;
}

bool DecodeRawImage(const QByteArray &bytes, LoggerRecord &record)
{
    const int words = RawImageWords(bytes);
    if (words > kMaxSampleWords)
        return false;
    record.fromFile = true;
    record.rawImageFile = true;
    record.autoDownloadRequested = false;
    record.disconnected = false;
    record.sampleCount = 0;
    record.rawFileBytes = bytes;
    for (int i = 0; i < kRawHeadBytes; ++i)
        record.imageWork[i] = i < bytes.size() ? quint8(bytes[i]) : 0;
    for (int w = 0; w < words; ++w) {
        const int at = kRawHeadBytes + 2 * w;
        const quint8 high = quint8(bytes[at]);
        // A last odd byte is the high half of a sample whose low half is 0.
        const quint8 low = at + 1 < bytes.size() ? quint8(bytes[at + 1]) : 0;
        record.samples[w] = qint16(quint16(high << 8 | low));
    }
    record.comment = QString("");
    record.cursor1 = 0;
    record.cursor2 = 0;
    record.viewStored = false;
    record.intViewMax = record.intViewMin = record.intAverage = 0.0;
    record.humViewMax = record.humViewMin = record.humAverage = 0.0f;
    record.extViewMax = record.extViewMin = record.extAverage = 0.0f;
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
    record.startSeconds = start;
    record.sampleCount = count;
    for (int i = 0; i < count; ++i) {
        if (OldLayout(record.firmwareVersion)) {
            qint32 wide = 0;
            in >> wide;
            record.samples[i] = qint16(quint16(wide & 0xFFFF));
        } else {
            in >> record.samples[i];
        }
    }
    record.fromFile = true;
    record.autoDownloadRequested = false;
    record.disconnected = false;
    record.saved = true;
    record.rawImageFile = false;

    if (!ReadString(in, record.comment))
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
    record.cursor1 = cursor1;
    record.cursor2 = cursor2;
    record.viewStored = viewStored != 0;
    record.intViewMax = stats[0];
    record.intViewMin = stats[1];
    record.intAverage = stats[2];
    record.humViewMax = float(stats[3]);
    record.humViewMin = float(stats[4]);
    record.humAverage = float(stats[5]);
    record.extViewMax = float(stats[6]);
    record.extViewMin = float(stats[7]);
    record.extAverage = float(stats[8]);
    return true;
}

} // namespace

std::optional<QByteArray> CFileStore::EncodeDataFile(const LoggerRecord &record)
{
    // The untrimmed readings are kept; a cursor window only narrows the view.
    const int count = qBound(0, record.untrimmedCount, kMaxSampleWords);
    const bool oldLayout = OldLayout(record.firmwareVersion);
    if (oldLayout && count > kOldLayoutMaxCount)
        return std::nullopt;

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << record.firmwareVersion << record.firmwareText << qint32(record.statusWord)
            << quint16(kConfigImageBytes);
        out.writeRawData(reinterpret_cast<const char *>(record.imageWork.data()), kConfigImageBytes);
        out << qint32(record.startSeconds);
        if (oldLayout) {
            out << quint16(count);
            for (int i = 0; i < count; ++i)
                out << qint32(record.samples[i]);
        } else {
            out << qint32(count);
            for (int i = 0; i < count; ++i)
                out << record.samples[i];
        }
        out << record.comment << qint16(record.cursor1) << qint16(record.cursor2)
            << qint8(record.viewStored ? 1 : 0) << record.intViewMax << record.intViewMin
            << record.intAverage << double(record.humViewMax) << double(record.humViewMin)
            << double(record.humAverage) << double(record.extViewMax) << double(record.extViewMin)
            << double(record.extAverage);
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

bool CFileStore::SaveDataFile(const QString &path, int index) const
{
    if (!m_host)
        return false;
    // A copy taken under the lock: a link thread may write the record while
    // the file is built.
    std::unique_ptr<LoggerRecord> copy;
    {
        QMutexLocker lock(&m_host->loggersLock);
        if (index < 0 || index >= m_host->loggers.size())
            return false;
        copy = std::make_unique<LoggerRecord>(m_host->loggers.at(index));
    }
    const std::optional<QByteArray> bytes = EncodeDataFile(*copy);
    return bytes && WriteWholeFile(path, *bytes);
}

bool CFileStore::OpenDataFile(const QString &path, LoggerRecord &record, RawImageOrder rawToHostOrder) const
{
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    return bytes && OpenDataBytes(*bytes, record, rawToHostOrder);
}

bool CFileStore::OpenDataBytes(const QByteArray &bytes, LoggerRecord &record,
                               RawImageOrder rawToHostOrder, OpenAs kind) const
{
    if (!m_host)
        return false;
    auto opened = std::make_unique<LoggerRecord>(record);
    if (!DecodeDataFile(bytes, *opened))
        return false;
    if (kind == OpenAs::LiveLogger)
        opened->fromFile = false;
    const bool rawImage = ConfigImage::IsRawUsbImage(opened->firmwareVersion);
    // The words the file really holds. The configuration image announces its
    // own count; where it announces more (a file cut short or altered before
    // its checksum was written), the words past the file's end were never
    // read and would show as readings of 0.0.
    const int held = rawImage ? RawImageWords(opened->rawFileBytes) : opened->sampleCount;
    if (rawImage && rawToHostOrder)
        rawToHostOrder(opened->imageWork.data());
    m_host->DecodeConfigImage(*opened);
    opened->sampleCount = qMin(opened->sampleCount, held);
    opened->downloadedCount = qMin(opened->downloadedCount, held);
    LinkHost::ApplyTrimWindow(*opened);
    record = *opened;
    return true;
}
