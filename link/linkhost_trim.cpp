#include "link/linkhost.h"

#include "link/configimage.h"
#include "link/readingclock.h"

#include <algorithm>

void LinkHost::ApplyTrimWindow(LoggerRecord::Readings &readings)
{
    readings.untrimmedStart = readings.viewStart;
    readings.untrimmedDownloadedCount = readings.words;
    readings.untrimmedCount = readings.viewWords;
    if (readings.cursor1 == 0 && readings.cursor2 == 0)
        return;
    const int channels = readings.recorded.channelCount;
    if (channels <= 0)
        return;
    const int count = std::min(std::max(readings.viewWords, 0), kMaxSampleWords) / channels;
    if (count == 0)
        return;

    // The cursors may be placed in either order and past the readings; an
    // unset second cursor means the last reading. They are stored back in
    // order, as the views start at the first cursor's reading.
    const int lastReading = count - 1;
    const int first = std::clamp(readings.cursor1, 0, lastReading);
    const int second = readings.cursor2 == 0 ? lastReading : std::clamp(readings.cursor2, 0, lastReading);
    readings.cursor1 = std::min(first, second);
    readings.cursor2 = std::max(first, second);

    readings.viewWords = (readings.cursor2 - readings.cursor1) * channels + 1;
    readings.viewStart = ReadingClock(readings.untrimmedStart, readings.intervalSeconds).At(readings.cursor1);
    readings.viewStored = true;
}

void LinkHost::RestoreUntrimmedWindow(LoggerRecord::Readings &readings)
{
    readings.viewStart = readings.untrimmedStart;
    readings.words = readings.untrimmedDownloadedCount;
    readings.viewWords = readings.untrimmedCount;
    readings.viewStored = true;
}

void LinkHost::ShowReadings(LoggerRecord::Readings &readings)
{
    readings.viewStart = readings.startTime;
    readings.viewWords = readings.words;
    ApplyTrimWindow(readings);
}

void LinkHost::MoveReadings(LoggerRecord::Readings &readings, const QDateTime &start)
{
    const qint32 seconds = DateTimeToSeconds(start);
    // The shift is the one from the start the views show: the USB model's
    // start count holds its daylight switch in bit 0.
    const qint64 shift = readings.startTime.isValid() ? readings.startTime.secsTo(start)
                                                      : qint64(seconds) - readings.startSeconds;
    readings.endSeconds = qint32(readings.endSeconds + shift);
    readings.startSeconds = seconds;
    readings.startTime = start;
    // The image says the same start as the data file's own field: an opener
    // takes a file start one day before its image's start for the day-early
    // start of an earlier version, and opens the USB model's data at the
    // packed date-times of its image.
    if (!readings.recorded.usbModel) {
        PutBigEndian(readings.image.data(), ConfigImage::New::kLoggerStart, quint32(seconds), 32);
    } else {
        if (readings.endTime.isValid())
            readings.endTime = readings.endTime.addSecs(shift);
        const std::pair<int, QDateTime> packed[] = {{ConfigImage::Usb::kPackedStart, readings.startTime},
                                                    {ConfigImage::Usb::kPackedEnd, readings.endTime}};
        for (const auto &[offset, time] : packed)
            if (const std::optional<quint32> word = PackDateTime(time))
                PutBigEndian(readings.image.data(), offset, *word, 32);
    }
    ShowReadings(readings);
}

void LinkHost::EmptyReadingsView(LoggerRecord::Readings &readings)
{
    // The whole view goes, the one a trim narrowed and the untrimmed one the
    // graph's trim mode shows, so that no rebuild brings it back.
    readings.viewWords = 0;
    readings.untrimmedCount = 0;
}

void LinkHost::CarryReadings(const LoggerRecord &from, LoggerRecord &into)
{
    into.downloadedCount = from.downloadedCount;
    into.readings = from.readings;
    into.dataPresent = from.dataPresent;
    into.saved = from.saved;
    into.downloadFailed = from.downloadFailed;
    into.userIdDownloaded = from.userIdDownloaded;
    into.userNameDownloaded = from.userNameDownloaded;
}

void LinkHost::ResetTrim()
{
    {
        const auto locked = loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(currentLogger.load());
        if (record == nullptr)
            return;
        LoggerRecord::Readings &readings = record->readings;
        readings.cursor1 = 0;
        readings.cursor2 = 0;
        // Only a narrowed view has saved untrimmed values to go back to; a
        // record that was never trimmed already shows all its readings.
        if (readings.viewStored) {
            readings.viewWords = readings.untrimmedCount;
            readings.viewStart = readings.untrimmedStart;
        }
        readings.viewStored = false;
    }
    RequestViewRefresh();
}

void LinkHost::ApplyTrim()
{
    {
        const auto locked = loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(currentLogger.load());
        if (record == nullptr || (record->readings.cursor1 == 0 && record->readings.cursor2 == 0))
            return;
        // Trimming again starts from the whole recording, so the saved
        // untrimmed view is never replaced by a narrowed one.
        if (record->readings.viewStored)
            RestoreUntrimmedWindow(record->readings);
        ApplyTrimWindow(record->readings);
    }
    RequestViewRefresh();
}

void LinkHost::RequestViewRefresh()
{
    loggerPageRequest.store(true);
    window->m_rebuildViews.store(true);
}
