#include "link/linkhost.h"

#include "link/ccomm.h"
#include "link/readingclock.h"

#include <algorithm>

namespace {

// The configuration area takes the start of the memory; sample words of
// two bytes fill the rest.
constexpr int kBytesPerSampleWord = 2;

} // namespace

int LinkHost::WriteChangedBytes(const unsigned char *oldImage, const unsigned char *newImage,
                                int start, int end, int index, bool whole)
{
    const auto locked = loggers.Lock();
    const LoggerRecord *record = locked.RecordAtRow(index);
    if (!record || !record->link)
        return 0;
    start = qMax(start, 0);
    end = qMin(end, kConfigImageBytes);
    int first = start;
    int last = end - 1;
    if (!whole) {
        while (first < end && oldImage[first] == newImage[first])
            ++first;
        if (first >= end)
            return 0;
        while (last > first && oldImage[last] == newImage[last])
            --last;
    }
    if (first > last)
        return 0;
    // One contiguous range: unchanged bytes between two changed ones are
    // written too, so the logger sees a single run of writes.
    return record->link->QueueWriteBlock(first, newImage + first, last - first + 1);
}

void LinkHost::SolveProgramTimes(int index, ProgramTimes mode)
{
    const auto locked = loggers.Lock();
    LoggerRecord *found = locked.RecordAtRow(index);
    if (!found)
        return;
    LoggerRecord &record = *found;
    // A memory too small for its configuration area holds no readings.
    if (record.memorySize < kConfigImageBytes)
        return;
    const qint64 capacity = (record.memorySize - kConfigImageBytes) / kBytesPerSampleWord;
    // The record's own draft says how many words a reading takes, never
    // the boxes of a record the page showed before.
    const qint64 sensors = record.EnabledChannels();
    const qint64 interval = record.intervalSeconds;
    const qint64 readings = record.stopAfterReadings;
    const qint64 duration = record.durationSeconds;

    switch (mode) {
    case ProgramTimes::IntervalFromDuration: {
        // One word less than the memory holds, as the logger keeps it.
        if (duration == 0 || sensors <= 0)
            return;
        const qint64 perSensor = (capacity - 1) / sensors;
        if (perSensor <= 0)
            return;
        const qint64 newInterval = duration / perSensor + 1;
        const qint64 newReadings = (duration / newInterval + 1) * sensors;
        record.intervalSeconds = qint32(newInterval);
        record.stopAfterReadings = quint32(newReadings);
        record.stopAt = LocalClock::After(record.startAt, newInterval * newReadings / sensors);
        break;
    }
    case ProgramTimes::DurationFromReadings:
        if (interval == 0 || readings == 0)
            return;
        record.durationSeconds = qint32(interval * readings);
        StopAfterCount(record);
        break;
    case ProgramTimes::StopFromReadings:
        // Whether a duration was chosen or not: a stop the start left
        // behind would stand before it.
        StopAfterCount(record);
        break;
    case ProgramTimes::ReadingsFromSpan: {
        const qint64 span = record.startAt.secsTo(record.stopAt);
        record.stopAfterReadings =
            interval == 0 ? 0u : quint32(qBound<qint64>(0, qMin((span / interval) * sensors, capacity), capacity));
        record.durationSeconds = qint32(span * record.channelCount);
        break;
    }
    }
}

void LinkHost::StopAfterCount(LoggerConfiguration &config)
{
    // A stop chosen at a time stays where it was chosen: the count then
    // follows from it, and a memory that runs full first ends the
    // recording without moving the stop written.
    if (config.flags & ConfigFlag::kStopAtTime)
        return;
    // The count holds sample words, one per channel and reading: the logger
    // takes one reading of all its channels each interval, so it stops
    // after interval x words / channels seconds, not interval x words.
    const qint64 wordsPerReading = qMax(1, config.EnabledChannels());
    // Elapsed seconds on the host's clock, as a reading's time.
    config.stopAt =
        LocalClock::After(config.startAt, qint64(config.intervalSeconds) * config.stopAfterReadings / wordsPerReading);
}

qint64 LinkHost::SetRecordFlags(int index, quint32 mask, bool set)
{
    const auto locked = loggers.Lock();
    LoggerRecord *record = locked.RecordAtRow(index);
    if (!record)
        return -1;
    quint32 &flags = record->flags;
    flags = set ? (flags | mask) : (flags & ~mask);
    return flags;
}

bool LinkHost::IsPortInUse(const QString &portName) const
{
    const auto locked = loggers.Lock();
    if (m_foundPorts.contains(portName))
        return true;
    for (const LoggerRecord &record : *locked) {
        if (record.portName == portName)
            return true;
    }
    return false;
}

int LinkHost::MarkPortDisconnected(const QString &portName)
{
    const auto locked = loggers.Lock();
    m_foundPorts.removeAll(portName);
    for (int i = 0; i < locked->size(); ++i) {
        if ((*locked)[i].portName == portName) {
            // A logger that went away takes the password typed to open it
            // with it. The drop of its record remembers its draft.
            ForgetEnteredPassword((*locked)[i].listId);
            (*locked)[i].disconnected = true;
            window->m_nextDescription = true;
            return i;
        }
    }
    return -1;
}

void LinkHost::ReportFoundPort(const QString &portName)
{
    const auto locked = loggers.Lock();
    if (!m_foundPorts.contains(portName))
        m_foundPorts << portName;
}

QStringList LinkHost::TakeFoundPorts()
{
    const auto locked = loggers.Lock();
    QStringList ports;
    ports.swap(m_foundPorts);
    return ports;
}

void LinkHost::StopCommand(const StoppedCommand &stopped)
{
    const auto locked = loggers.Lock();
    if (stopped.kind == StoppedCommand::Kind::Programming)
        m_stoppedProgrammings.insert(stopped.listId);
    // What the box asks for (program again, download again) is offered at
    // once: the press that started the command disabled its action.
    actionsRequest = true;
    if (stopped.Told())
        PostNotice(stopped.Text(), stopped.NeedsRow() ? stopped.listId : 0);
}

void LinkHost::StopCommandOnPort(const QString &portName, const QStringList &dropped,
                                 StoppedCommand::Reason reason)
{
    const auto locked = loggers.Lock();
    LoggerRecord *record = locked.FindByPort(portName);
    if (!record)
        return;
    const StoppedCommand stopped = StoppedCommand::Of(*record, dropped, reason);
    if (stopped.kind == StoppedCommand::Kind::Download)
        record->downloadFailed = true;
    // The stop ends the series' account in the record, in the same step as
    // its box: an answer still on its way that names another logger, or the
    // port going, stops no programming a second time.
    if (stopped.kind == StoppedCommand::Kind::Programming) {
        record->programming = LoggerRecord::Programming::None;
        record->clockSetUnread = false;
    }
    StopCommand(stopped);
}

bool LinkHost::TakeProgrammingStopped(quint64 listId)
{
    const auto locked = loggers.Lock();
    return m_stoppedProgrammings.remove(listId);
}

void LinkHost::RememberDraft(const LoggerRecord &record)
{
    const bool erased = record.erasedFirmware != 0 && record.expectedSerial;
    const bool usersDraft = record.draft != LoggerRecord::Draft::AsRead && !record.serialNumber.isEmpty();
    if (!erased && !usersDraft)
        return;
    auto kept = std::make_shared<LoggerRecord>(record);
    kept->link = nullptr;
    const auto locked = loggers.Lock();
    ForgetDraft(record.serialNumber);
    ForgetDraft(record.expectedSerial.value_or(QString()));
    m_drafts << std::move(kept);
}

namespace {

// The remembered record is of the logger with this serial number.
bool OfLogger(const LoggerRecord &remembered, const QString &serial)
{
    return !serial.isEmpty() && (remembered.expectedSerial == serial || remembered.serialNumber == serial);
}

} // namespace

std::unique_ptr<LoggerRecord> LinkHost::TakeDraft(const QString &serial)
{
    const auto locked = loggers.Lock();
    for (int i = m_drafts.size() - 1; i >= 0; --i) {
        if (OfLogger(*m_drafts.at(i), serial))
            return std::make_unique<LoggerRecord>(*m_drafts.takeAt(i));
    }
    return nullptr;
}

std::unique_ptr<LoggerRecord> LinkHost::ErasedLoggerOf(quint16 firmware) const
{
    const auto locked = loggers.Lock();
    for (auto it = m_drafts.crbegin(); it != m_drafts.crend(); ++it)
        if ((*it)->erasedFirmware != 0 && (*it)->erasedFirmware == firmware)
            return std::make_unique<LoggerRecord>(**it);
    return nullptr;
}

void LinkHost::ForgetDraft(const QString &serial)
{
    const auto locked = loggers.Lock();
    m_drafts.erase(std::remove_if(m_drafts.begin(), m_drafts.end(),
                                  [&serial](const std::shared_ptr<const LoggerRecord> &remembered) {
                                      return OfLogger(*remembered, serial);
                                  }),
                   m_drafts.end());
}

void LinkHost::ForgetDrafts()
{
    const auto locked = loggers.Lock();
    m_drafts.clear();
}
