// The programming transfer followed tick by tick: the clock check, the
// read-back verification, the automatic retries and the end of the series.

#include "programming/programmingcommand.h"

#include "link/ccomm.h"
#include "link/linkhost.h"
#include "link/loggername.h"
#include "programming/programminghost.h"

#include <QDateTime>

#include <memory>

namespace {

const QString kStillProgramming = QStringLiteral("Warning!\n\nThe programming of %1 has not ended yet: "
                                                 "nothing more was programmed. Press Program again once it has "
                                                 "ended.");

constexpr const char *kProgressClockFormat = "hh:mm:ss dd/MM/yyyy";
constexpr const char *kProgressPercent = " %p%";

// The row of the record being programmed, while it is still in the list
// with its link, -1 after; found by its list number in the list its caller
// holds locked. A logger plugged in on its port since is another record:
// the follow-up ends instead of verifying or programming it.
int TransferRow(const LoggerStore::Locked &locked, const ProgrammingCommand::Series &series)
{
    const int row = locked.RowOfRecord(series.listId, series.transferRow);
    const LoggerRecord *record = locked.RecordAtRow(row);
    return record && record->link && !record->disconnected ? row : -1;
}

LoggerRecord *TransferRecord(const LoggerStore::Locked &locked, const ProgrammingCommand::Series &series)
{
    return locked.RecordAtRow(TransferRow(locked, series));
}

// The record being programmed is marked as gone but not yet dropped: the
// drop stops its programming with the one box that says what reached it.
bool TransferRecordLeaving(const LoggerStore::Locked &locked, const ProgrammingCommand::Series &series)
{
    const LoggerRecord *record = locked.RecordAtRow(locked.RowOfRecord(series.listId, series.transferRow));
    return record && record->disconnected;
}

} // namespace

void ProgrammingCommand::Tick()
{
    if (m_records.window->m_transferRunning)
        FollowTransfer();
    else
        m_followingTransfer = false;
}

std::optional<ProgrammingFollowUp::Inputs> ProgrammingCommand::TransferInputs() const
{
    ProgrammingFollowUp::Inputs in;
    const auto locked = m_records.loggers.Lock();
    const LoggerRecord *record = TransferRecord(locked, m_series);
    if (!record)
        return std::nullopt;
    in.queueLength = record->link->QueueLength();
    in.clockVerified = m_records.window->m_clockVerified;
    in.clockReplyAwaited = m_records.window->m_clockCheckArmed;
    in.configReads = record->configReads;
    in.imageMatches = m_transferBytes.Kept(record->imageRead);
    in.readAnswerAwaited = record->link->ReadAnswerAwaited();
    return in;
}

void ProgrammingCommand::FollowTransfer()
{
    if (!m_followingTransfer) {
        // A transfer the Program action has just queued.
        m_followingTransfer = true;
        {
            const auto locked = m_records.loggers.Lock();
            const LoggerRecord *record = TransferRecord(locked, m_series);
            if (record && m_series.retries == 0) {
                // Without the configuration the transfer started from, the
                // last one read stands in: the transfer's own read-back
                // comes seconds after its commit.
                const ProgrammingFollowUp::Image before = m_transferBase.value_or(record->imageRead);
                m_transferBytes = ProgrammingFollowUp::ChangedBytes(
                    before, ProgrammingFollowUp::LoggerOrder(record->imageToProgram, record->firmwareVersion),
                    record->firmwareVersion);
            }
        }
        m_transferBase.reset();
        if (m_series.retries == 0)
            m_followUp.StartSeries();
        else
            m_followUp.StartAttempt();
    }
    // The inputs are taken before the stop is looked for: a link that stops
    // the programming drops the record and sets the stop together, and a
    // record found gone is then the stop's, told once already.
    const std::optional<ProgrammingFollowUp::Inputs> inputs = TransferInputs();
    if (EndIfLinkStopped())
        return;
    if (!inputs) {
        if (TransferRecordLeaving(m_records.loggers.Lock(), m_series))
            return;
        // Gone from the list with no stop told: the rows may now hold
        // another logger.
        FailTransfer();
        return;
    }
    const ProgrammingFollowUp::Inputs &in = *inputs;
    const int maximum = m_host.WriteProgressMaximum();
    using Action = ProgrammingFollowUp::Action;
    const Action action = m_followUp.Tick(in);
    switch (action) {
    case Action::None:
        break;
    case Action::Progress:
        m_host.SetWriteProgress(0, qMax(maximum - in.queueLength, 0));
        break;
    case Action::QueueClock:
    case Action::QueueReadBack: {
        const auto locked = m_records.loggers.Lock();
        // A link that stopped the programming since this tick looked sends
        // nothing more of it.
        if (EndIfLinkStopped())
            break;
        if (LoggerRecord *record = TransferRecord(locked, m_series)) {
            if (action == Action::QueueClock)
                QueueClockSet(*record->link);
            else
                record->link->QueueCommand(CComm::kCmdEnd);
        }
        m_host.SetWriteProgress(0, maximum - 1);
        break;
    }
    case Action::Success: {
        QDateTime clock;
        QString port;
        int row = -1;
        {
            const auto locked = m_records.loggers.Lock();
            row = TransferRow(locked, m_series);
            if (LoggerRecord *record = locked.RecordAtRow(row)) {
                clock = record->loggerClock;
                port = record->portName;
                // The draft is written: from now on it is what the logger
                // holds, as its read-back gave it, and the password it wrote
                // opens the logger as one typed to open it does.
                record->TakeHeldAsDraft();
                m_records.KeepPasswordKnown(*record);
            }
        }
        EndTransfer();
        m_series.retries = 0;
        m_host.SetWriteProgress(0, maximum);
        m_host.UnmarkWriteProgress(clock.toString(QLatin1String(kProgressClockFormat))
                                   + QLatin1String(kProgressPercent));
        // The logger's page shows what it now holds.
        if (row >= 0 && row == m_host.CurrentRow())
            m_host.ShowWrittenRecord();
        // The log names the logger that was programmed, whatever is selected
        // now; its port names no other, as a port holds one record at a time.
        m_host.LogProgramSummary(port);
        m_host.UpdateActions();
        break;
    }
    case Action::Retry: {
        m_series.retries = m_followUp.Retries();
        NoteRetry();
        const int queued = RequeueProgramming();
        if (queued == 0) {
            FailTransfer();
            break;
        }
        if (const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(RowOfProgramTarget()))
            AuditConfigured(*record);
        m_followUp.StartAttempt();
        m_host.SetWriteProgress(queued, 0);
        break;
    }
    case Action::GiveUp:
        FailTransfer();
        break;
    }
}

void ProgrammingCommand::FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before)
{
    m_host.SetWriteProgress(queued, 0);
    m_transferBase = before;
    m_series.transferRow = row;
    {
        const auto locked = m_records.loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(row);
        m_series.listId = record ? record->listId : 0;
        m_followedLogger = record ? LoggerName::Of(*record).Logger() : QString();
    }
    // A new transfer: the next tick starts following it afresh, also when
    // an earlier one was still followed.
    m_followingTransfer = false;
    m_records.window->m_transferRunning = true;
}

bool ProgrammingCommand::EndIfLinkStopped()
{
    if (!m_records.TakeProgrammingStopped(m_series.listId))
        return false;
    EndTransfer();
    m_series.retries = 0;
    return true;
}

void ProgrammingCommand::EndTransfer()
{
    // What the series wrote (or erased) may stand in the logger whatever
    // its end: the record's expectation lasts until a read shows the
    // written serial number. A stop from now on is no longer the series'.
    {
        const auto locked = m_records.loggers.Lock();
        if (LoggerRecord *record = locked.RecordAtRow(locked.RowOfRecord(m_series.listId, m_series.transferRow))) {
            record->programming = LoggerRecord::Programming::None;
            record->clockSetUnread = false;
        }
    }
    m_records.window->m_transferRunning = false;
    m_followingTransfer = false;
}

void ProgrammingCommand::FailTransfer()
{
    EndTransfer();
    m_series.retries = 0;
    m_records.window->m_programFailed = true;
}

bool ProgrammingCommand::RefusedWhileFollowing()
{
    if (!m_records.window->m_transferRunning)
        return false;
    m_host.ShowBox(QMessageBox::Warning, kStillProgramming.arg(m_followedLogger));
    return true;
}

void ProgrammingCommand::NoteRetry()
{
    // Every attempt leaves its trace as the user's own press does: in a
    // production run, the production-log line; the audit line once its
    // frames are queued.
    if (!PageLocked())
        return;
    std::unique_ptr<LoggerRecord> record;
    {
        const auto locked = m_records.loggers.Lock();
        if (const LoggerRecord *live = TransferRecord(locked, m_series))
            record = std::make_unique<LoggerRecord>(*live);
    }
    if (record)
        LogProductionLine(*record, m_series.lineTexts);
}

int ProgrammingCommand::RequeueProgramming()
{
    // The same changes again, on the logger that was being programmed: only
    // the changed bytes the logger did not keep are written.
    const auto locked = m_records.loggers.Lock();
    const int row = TransferRow(locked, m_series);
    LoggerRecord *record = locked.RecordAtRow(row);
    if (!record)
        return 0;
    // The attempt did not verify: what the logger holds now is part of
    // the new configuration, whatever of it went out.
    using Stage = LoggerRecord::Programming;
    if (record->programming == Stage::Committed || record->programming == Stage::ClockSet)
        record->programming = Stage::Written;
    const ProgrammingFollowUp::Image kept = record->imageRead;
    const int queued = QueueTransfer(*record, row, kept, m_transferBytes.RetryImage(kept));
    record->imageProgrammed = record->imageToProgram;
    return queued;
}
