#include "link/linkhost.h"

#include "link/readingclock.h"

#include <algorithm>

void LinkHost::ApplyTrimWindow(LoggerRecord &record)
{
    LoggerRecord::Readings &readings = record.readings;
    record.untrimmedStart = readings.viewStart;
    record.untrimmedDownloadedCount = readings.words;
    record.untrimmedCount = readings.viewWords;
    if (record.cursor1 == 0 && record.cursor2 == 0)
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
    const int first = std::clamp(record.cursor1, 0, lastReading);
    const int second = record.cursor2 == 0 ? lastReading : std::clamp(record.cursor2, 0, lastReading);
    record.cursor1 = std::min(first, second);
    record.cursor2 = std::max(first, second);

    readings.viewWords = (record.cursor2 - record.cursor1) * channels + 1;
    readings.viewStart = ReadingClock(record.untrimmedStart, readings.intervalSeconds).At(record.cursor1);
    record.viewStored = true;
}

void LinkHost::RestoreUntrimmedWindow(LoggerRecord &record)
{
    record.readings.viewStart = record.untrimmedStart;
    record.readings.words = record.untrimmedDownloadedCount;
    record.readings.viewWords = record.untrimmedCount;
    record.viewStored = true;
}

void LinkHost::TakeReadings(LoggerRecord &record, const LoggerRecord::Readings &readings)
{
    record.readings = readings;
    record.readings.viewStart = readings.startTime;
    record.readings.viewWords = readings.words;
    record.cursor1 = 0;
    record.cursor2 = 0;
    record.viewStored = false;
    record.untrimmedStart = readings.startTime;
    record.untrimmedCount = readings.words;
    record.untrimmedDownloadedCount = readings.words;
}

void LinkHost::EmptyReadingsView(LoggerRecord &record)
{
    // The whole view goes, the one a trim narrowed and the untrimmed one the
    // graph's trim mode shows, so that no rebuild brings it back.
    record.readings.viewWords = 0;
    record.untrimmedCount = 0;
}

void LinkHost::CarryReadings(const LoggerRecord &from, LoggerRecord &into)
{
    into.samples = from.samples;
    into.downloadedCount = from.downloadedCount;
    into.readings = from.readings;
    into.dataPresent = from.dataPresent;
    into.saved = from.saved;
    into.downloadFailed = from.downloadFailed;
    into.userIdDownloaded = from.userIdDownloaded;
    into.userNameDownloaded = from.userNameDownloaded;
    into.cursor1 = from.cursor1;
    into.cursor2 = from.cursor2;
    into.viewStored = from.viewStored;
    into.untrimmedStart = from.untrimmedStart;
    into.untrimmedCount = from.untrimmedCount;
    into.untrimmedDownloadedCount = from.untrimmedDownloadedCount;
}

void LinkHost::RetakeReadings(LoggerRecord &record, const LoggerRecord::Readings &readings)
{
    const int cursor1 = record.cursor1;
    const int cursor2 = record.cursor2;
    const bool viewStored = record.viewStored;
    TakeReadings(record, readings);
    record.cursor1 = cursor1;
    record.cursor2 = cursor2;
    record.viewStored = viewStored;
    ApplyTrimWindow(record);
}

void LinkHost::ResetTrim()
{
    {
        const auto locked = loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(currentLogger.load());
        if (record == nullptr)
            return;
        record->cursor1 = 0;
        record->cursor2 = 0;
        // Only a narrowed view has saved untrimmed values to go back to; a
        // record that was never trimmed already shows all its readings.
        if (record->viewStored) {
            record->readings.viewWords = record->untrimmedCount;
            record->readings.viewStart = record->untrimmedStart;
        }
        record->viewStored = false;
    }
    RequestViewRefresh();
}

void LinkHost::ApplyTrim()
{
    {
        const auto locked = loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(currentLogger.load());
        if (record == nullptr || (record->cursor1 == 0 && record->cursor2 == 0))
            return;
        // Trimming again starts from the whole recording, so the saved
        // untrimmed view is never replaced by a narrowed one.
        if (record->viewStored)
            RestoreUntrimmedWindow(*record);
        ApplyTrimWindow(*record);
    }
    RequestViewRefresh();
}

void LinkHost::RequestViewRefresh()
{
    loggerPageRequest.store(true);
    window->m_rebuildViews.store(true);
}
