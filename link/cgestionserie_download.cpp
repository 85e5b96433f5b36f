#include "link/cgestionserie.h"

#include "link/ccomm.h"
#include "link/linkhost.h"

#include <algorithm>

namespace {

// Firmware up to 276 sends 16-bit block offsets and a shorter trailer.
constexpr quint16 kLastShortOffsetFirmware = 276;
constexpr quint32 kShortTrailerMark = 0xFFFF;
constexpr quint32 kLongTrailerMark = 0xFFFFFFFF;
// Payload characters: offset only, and the full trailer (offset, count,
// start and end times).
constexpr int kShortOffsetChars = 4;
constexpr int kShortTrailerChars = 4 + 4 + 8 + 8;
constexpr int kLongOffsetChars = 8;
constexpr int kLongTrailerChars = 8 + 8 + 8 + 8;
constexpr int kAnnounceChars = 4;
// Each sample word arrives most significant byte first.
constexpr int kBytesPerWord = 2;

quint32 PackDword(const int *bytes, int first)
{
    return (quint32(bytes[first]) << 24) | (quint32(bytes[first + 1]) << 16)
        | (quint32(bytes[first + 2]) << 8) | quint32(bytes[first + 3]);
}

} // namespace

void CGestionSerie::DownloadRequested()
{
    downloadActive = true;
    activity.restart();
}

qint64 CGestionSerie::MillisecondsSinceActivity() const
{
    return activity.isValid() ? activity.elapsed() : 0;
}

void CGestionSerie::AbortDownload()
{
    downloadActive = false;
    rawRemaining = 0;
    rawCount = 0;
    LinkHost &app = App();
    app.PostProgress(Progress::kFinish, 0, 0);
    app.actionsRequest = true;
}

void CGestionSerie::HandleBlockAnnouncement()
{
    if (PayloadChars() < kAnnounceChars)
        return;
    rawCount = 0;
    rawRemaining = wordFields[0];
}

void CGestionSerie::HandleBlockOrTrailer(LoggerRecord &record)
{
    const bool shortOffsets = record.firmwareVersion <= kLastShortOffsetFirmware;
    const int chars = PayloadChars();
    if (chars < (shortOffsets ? kShortOffsetChars : kLongOffsetChars))
        return;
    const quint32 offset = shortOffsets ? quint32(wordFields[0]) : dwordFields[0];
    const bool trailer = offset == (shortOffsets ? kShortTrailerMark : kLongTrailerMark);
    if (!trailer) {
        StoreBlock(record, int(qMin<quint32>(offset, quint32(kMaxSampleWords))));
        return;
    }
    if (chars < (shortOffsets ? kShortTrailerChars : kLongTrailerChars))
        return;
    if (shortOffsets) {
        FinishDownload(record, wordFields[1], PackDword(byteFields, 4), PackDword(byteFields, 8));
    } else {
        FinishDownload(record, int(qMin<quint32>(dwordFields[1], quint32(kMaxSampleWords))),
                       dwordFields[2], dwordFields[3]);
    }
}

void CGestionSerie::StoreBlock(LoggerRecord &record, int offset)
{
    LinkHost &app = App();
    if (offset == 0) {
        app.actionsRequest = true;
        app.PostProgress(Progress::kStart, record.sampleCount, 0);
        std::fill(record.samples.begin(), record.samples.end(), qint16(0));
        record.downloadPosition = 0;
        countBeforeDownload = record.sampleCount;
        wordsStored = 0;
        downloadActive = true;
        activity.restart();
        app.PostProgress(Progress::kValue, 0, 0);
    }
    app.PostProgress(Progress::kValue, 0, record.downloadPosition);

    // The memory size in bytes bounds the word position too: a loose bound
    // the logger's own firmware uses, kept for the same results.
    const int bound = qMin(qMax(record.memorySize, 0), kMaxSampleWords);
    const bool shortOffsets = record.firmwareVersion <= kLastShortOffsetFirmware;
    const int words = rawCount / kBytesPerWord;
    for (int k = 0; k < words; ++k) {
        const int position = record.downloadPosition + k;
        if (position < 0 || position >= bound)
            break;
        const quint8 high = quint8(rawBlock[kBytesPerWord * k]);
        const quint8 low = quint8(rawBlock[kBytesPerWord * k + 1]);
        record.samples[size_t(position)] = qint16(quint16(high << 8 | low));
        wordsStored = qMax(wordsStored, position + 1);
        if (shortOffsets)
            record.downloadedCount = position;
    }
    record.downloadPosition = qMin(offset + words, qMax(record.memorySize, 0));
}

void CGestionSerie::FinishDownload(LoggerRecord &record, int count, quint32 startSeconds,
                                   quint32 endSeconds)
{
    LinkHost &app = App();
    // A logger that announces more words than it sent gets no credit for
    // the missing ones.
    const int n = qBound(0, qMin(count, wordsStored), kMaxSampleWords);
    const bool shortOffsets = record.firmwareVersion <= kLastShortOffsetFirmware;
    const int before = downloadActive ? countBeforeDownload : record.sampleCount;

    record.downloadedCount = n;
    record.startSeconds = qint32(startSeconds);
    record.endSeconds = qint32(endSeconds);
    record.startTime = LinkHost::SecondsToDateTime(record.startSeconds);

    const bool wrapped = (record.statusWord & LoggerStatus::kMemoryWrapped) != 0;
    if (wrapped) {
        // The memory wrapped round: the oldest reading sits where the write
        // pointer stood.
        if (before > 0 && before < n) {
            std::rotate(record.samples.begin(), record.samples.begin() + before,
                        record.samples.begin() + n);
        }
        if (!shortOffsets) {
            if (record.channelCount > 0) {
                const qint64 readings = n / record.channelCount;
                record.startSeconds =
                    qint32(qint64(record.endSeconds) - readings * record.intervalSeconds);
                LinkHost::PutBigEndian(record.imageWork.data(), ConfigImage::New::kLoggerStart,
                                       quint32(record.startSeconds), 32);
                record.startTime = LinkHost::SecondsToDateTime(record.startSeconds);
            }
        } else {
            record.startSeconds =
                qint32(qint64(record.endSeconds) - qint64(n) * record.intervalSeconds);
            record.startTime = LinkHost::SecondsToDateTime(record.startSeconds);
        }
    }
    if (!shortOffsets) {
        const UserStamp user = app.CurrentUserStamp();
        record.userIdDownloaded = user.employeeNumber;
        record.userNameDownloaded = user.shortName;
    }
    if (!shortOffsets || wrapped) {
        record.sampleCount = n;
        record.untrimmedCount = n;
    }
    record.dataPresent = true;
    // New readings are not in any data file yet: closing asks again.
    record.saved = false;
    downloadActive = false;
    wordsStored = 0;

    app.window->m_rebuildViews = true;
    app.PostProgress(Progress::kFinish, 0, 0);
    app.actionsRequest = true;
}
