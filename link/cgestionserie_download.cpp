#include "link/cgestionserie.h"

#include "link/ccomm.h"
#include "link/linkhost.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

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
    ReleaseDownloadWords();
    rawRemaining = 0;
    rawCount = 0;
    LinkHost &app = App();
    // The lock is recursive: the receive side may already hold it.
    app.loggers.EditByPort(link->PortName(), [](LoggerRecord &record) { record.downloadFailed = true; });
    app.PostProgress(Progress::kCancel, 0, 0);
    app.actionsRequest = true;
}

void CGestionSerie::ReleaseDownloadWords()
{
    // A full memory's worth per link: not kept between downloads.
    std::vector<qint16>().swap(downloadWords);
    downloadStarted = false;
    wordsStored = 0;
}

void CGestionSerie::FailDownload(const LoggerRecord &record, const QString &reason)
{
    const LoggerName logger = LoggerName::Of(record);
    AbortDownload();
    App().PostNotice(QCoreApplication::translate("CGestionSerie",
        "Warning!\n\nThe download from %1 failed: %2\n"
        "Its readings were not kept; download it again.")
        .arg(logger.LoggerOnPort(), reason));
}

void CGestionSerie::HandleBlockAnnouncement()
{
    if (PayloadChars() < kAnnounceChars)
        return;
    rawCount = 0;
    rawRemaining = wordFields[0];
    // The whole block is kept, whatever size the logger chose for it.
    rawBlock.resize(size_t(qBound(0, rawRemaining, kMaxRawBlockBytes)));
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
        FinishDownload(record, int(qMin<quint32>(dwordFields[1], quint32(kMaxSampleWords + 1))),
                       dwordFields[2], dwordFields[3]);
    }
}

void CGestionSerie::StoreBlock(LoggerRecord &record, int offset)
{
    LinkHost &app = App();
    if (offset == 0) {
        app.actionsRequest = true;
        app.PostProgress(Progress::kStart, record.sampleCount, 0);
        downloadWords.assign(size_t(kMaxSampleWords), qint16(0));
        downloadStarted = true;
        record.downloadPosition = 0;
        record.downloadFailed = false;
        downloadImage = lastImage;
        wordsStored = 0;
        downloadActive = true;
        activity.restart();
        app.PostProgress(Progress::kValue, 0, 0);
    }
    if (!downloadStarted)
        return;
    app.PostProgress(Progress::kValue, 0, record.downloadPosition);

    // The memory size in bytes bounds the word position too: a loose bound
    // the logger's own firmware uses, kept for the same results.
    const int bound = qMin(qMax(record.memorySize, 0), kMaxSampleWords);
    const int words = rawCount / kBytesPerWord;
    for (int k = 0; k < words; ++k) {
        const int position = record.downloadPosition + k;
        if (position < 0 || position >= bound)
            break;
        const quint8 high = quint8(rawBlock[size_t(kBytesPerWord * k)]);
        const quint8 low = quint8(rawBlock[size_t(kBytesPerWord * k + 1)]);
        downloadWords[size_t(position)] = qint16(quint16(high << 8 | low));
        ++wordsStored;
    }
    record.downloadPosition = qMin(offset + words, qMax(record.memorySize, 0));
}

void CGestionSerie::FinishDownload(LoggerRecord &record, int count, quint32 startSeconds,
                                   quint32 endSeconds)
{
    LinkHost &app = App();
    // Every word the trailer counts must have arrived, once: a block the
    // receive side could not take whole, or one lost or repeated on the
    // line, would otherwise give readings at the wrong times.
    const int stored = downloadStarted ? wordsStored : 0;
    if (count != stored || count > kMaxSampleWords) {
        FailDownload(record, QCoreApplication::translate("CGestionSerie",
            "the logger announced %1 sample words and %2 arrived.").arg(count).arg(stored));
        return;
    }
    const int n = count;
    const bool shortOffsets = record.firmwareVersion <= kLastShortOffsetFirmware;

    // The readings were recorded under the configuration the logger
    // answered the read in front of the download with, whatever the Logger
    // tab holds for the next trip or an older read said: its interval and
    // channel layout place the readings in time, and its write pointer says
    // where a wrapped memory's oldest reading is.
    const Recorded recorded = RecordedConfiguration(record, downloadStarted ? downloadImage : lastImage);
    const LoggerConfiguration &configuration = recorded.configuration;
    // The recording is made apart and taken as a whole: a record is too big
    // for the stack, and its readings change in one step.
    auto readings = std::make_unique<LoggerRecord::Readings>();
    if (downloadStarted)
        std::copy(downloadWords.begin(), downloadWords.end(), readings->samples.begin());
    readings->startSeconds = qint32(startSeconds);
    readings->endSeconds = qint32(endSeconds);
    readings->words = n;
    readings->intervalSeconds = configuration.intervalSeconds;
    readings->recorded = configuration;
    readings->image = recorded.image;
    // A comment typed for the logger goes on with the readings it gives.
    readings->comment = record.readings.comment;
    const bool wrapped = (configuration.statusWord & LoggerStatus::kMemoryWrapped) != 0;
    if (wrapped) {
        // The memory wrapped round: the oldest reading sits where the write
        // pointer stood.
        const int before = recorded.sampleCount;
        if (before > 0 && before < n) {
            std::rotate(readings->samples.begin(), readings->samples.begin() + before,
                        readings->samples.begin() + n);
        }
        // The trailer's end is the time of the last reading held, so with R
        // readings the first one lies R - 1 intervals before it.
        if (configuration.channelCount > 0 && n >= configuration.channelCount) {
            const qint64 held = n / configuration.channelCount;
            readings->startSeconds = qint32(qint64(readings->endSeconds) - (held - 1) * configuration.intervalSeconds);
            if (!shortOffsets)
                LinkHost::PutBigEndian(readings->image.data(), ConfigImage::New::kLoggerStart,
                                       quint32(readings->startSeconds), 32);
        }
    }
    readings->startTime = LinkHost::SecondsToDateTime(readings->startSeconds);
    LinkHost::ShowReadings(*readings);

    // The record's own fields say what the logger holds now. Who downloaded
    // it is what the recording's image says: the decode of a read stamps the
    // reader into it, and a data file keeps that.
    if (!shortOffsets) {
        const UserStamp user = app.CurrentUserStamp();
        record.userIdDownloaded = user.employeeNumber;
        record.userNameDownloaded = user.shortName;
    }
    record.downloadedCount = n;
    record.startSeconds = readings->startSeconds;
    record.endSeconds = readings->endSeconds;
    record.startTime = readings->startTime;
    if (!shortOffsets || wrapped)
        record.sampleCount = n;
    record.readings = *readings;
    record.dataPresent = true;
    record.downloadFailed = false;
    // New readings are not in any data file yet: closing asks again.
    record.saved = false;
    downloadActive = false;
    ReleaseDownloadWords();

    app.window->m_rebuildViews = true;
    app.PostProgress(Progress::kFinish, 0, 0);
    app.actionsRequest = true;
}
