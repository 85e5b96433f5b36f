#include "link/linkhost.h"

#include "link/readingclock.h"

#include <algorithm>

void LinkHost::ApplyTrimWindow(LoggerRecord &record)
{
    record.untrimmedStart = record.startTime;
    record.untrimmedDownloadedCount = record.downloadedCount;
    record.untrimmedCount = record.sampleCount;
    if (record.cursor1 == 0 && record.cursor2 == 0)
        return;
    if (record.channelCount <= 0)
        return;
    const int readings = std::min(std::max(record.sampleCount, 0), kMaxSampleWords) / record.channelCount;
    if (readings == 0)
        return;

    // The cursors may be placed in either order and past the readings; an
    // unset second cursor means the last reading. They are stored back in
    // order, as the views start at the first cursor's reading.
    const int lastReading = readings - 1;
    const int first = std::clamp(record.cursor1, 0, lastReading);
    const int second = record.cursor2 == 0 ? lastReading : std::clamp(record.cursor2, 0, lastReading);
    record.cursor1 = std::min(first, second);
    record.cursor2 = std::max(first, second);

    record.sampleCount = (record.cursor2 - record.cursor1) * record.channelCount + 1;
    record.startTime = ReadingClock(record.untrimmedStart, record.intervalSeconds).At(record.cursor1);
    record.viewStored = true;
}

void LinkHost::RestoreUntrimmedWindow(LoggerRecord &record)
{
    record.startTime = record.untrimmedStart;
    record.downloadedCount = record.untrimmedDownloadedCount;
    record.sampleCount = record.untrimmedCount;
    record.viewStored = true;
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
            record->sampleCount = record->untrimmedCount;
            record->startTime = record->untrimmedStart;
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
