// Programming a logger from the Logger tab: the Program command, the checks
// that can refuse it, the new configuration and the commands queued on the
// logger's link (or the USB model's data file rewritten on its drive), and
// the factory reset of a logger whose configuration is corrupted.

#include "programming/programmingcommand.h"

#include "core/languagetable.h"
#include "core/heldrecord.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "link/cmsd.h"
#include "link/configencoder.h"
#include "link/configimage.h"
#include "link/linkhost.h"
#include "link/loggername.h"
#include "link/serialidentity.h"
#include "programming/erasedmemory.h"
#include "programming/programminghost.h"

#include <QScopedValueRollback>

#include <utility>

namespace {

// Language table texts.
constexpr int kTextStartTimePassed = 185;
constexpr int kTextNoTripsLeft = 186;
constexpr int kTextProgramQuestion = 187;

// A start at a time must lie more than this ahead when programming.
constexpr qint64 kMinStartLeadSeconds = 300;
// The USB model is programmed at once: the bar shows half, then all.
constexpr int kUsbProgressMaximum = 100;
constexpr int kUsbProgressHalf = 50;
// Attempts at rewriting the USB model's data file after the first.
constexpr int kMaxUsbRetries = 9;
constexpr int kDecimal = 10;
// The factory reset: the wake, the erase (command 07 with argument 01), then
// wakes that keep the logger awake while it clears its memory, which then
// reads 0xFF throughout.
constexpr int kEraseArgument = 0x01;
constexpr int kWakesAfterErase = 26;
constexpr quint8 kErasedByte = 0xFF;

// A configuration a logger cannot record with is never written.
const QString kNotProgrammed = QStringLiteral("Warning!\n\n%1 was not programmed: %2");
// The erased logger put back, which nothing but its firmware tells from
// another erased logger.
const QString kErasedLoggerQuestion =
    QStringLiteral("Question?\n\nThe logger on port %1 holds no configuration. Logger %2 was erased on port %3 at "
                   "%4 before its programming stopped: is this logger %2?\nOk programs it with the configuration of "
                   "logger %2.");
// A factory reset that could not leave a logger it can record with.
const QString kResetRefused =
    QStringLiteral("Warning!\n\n%1 holds no configuration and cannot be reset to factory: %2\nNothing was "
                   "written to it: have the logger serviced by its supplier.");
const QString kSizeUnknownReason = QStringLiteral("its memory size is not known.");
const QString kIntervalZeroReason = QStringLiteral("its sample interval is 0.");

// Why the configuration of the record cannot be written whole; empty when
// it can. A logger that holds no whole configuration gets every field from
// the programming: one it does not know would be written as 0, and the
// logger could not record. The memory size goes into the newer and the
// extended older layout.
QString MissingValue(const LoggerRecord &record)
{
    if (!ErasedMemory::HoldsNoConfiguration(record))
        return QString();
    const bool sizeWritten = !record.rawImageFile && record.firmwareVersion >= ConfigImage::kFirstExtendedFirmware;
    if (sizeWritten && record.memorySize < ConfigImage::kMemoryPageBytes)
        return kSizeUnknownReason;
    if (record.intervalSeconds <= 0)
        return kIntervalZeroReason;
    return QString();
}

// The logger of the record, at the start of a box's sentence.
QString LoggerAtStart(const LoggerRecord &record)
{
    return LoggerName::Capitalised(LoggerName::Of(record).Logger());
}

} // namespace

ProgrammingCommand::ProgrammingCommand(const Parts &parts)
    : m_records(parts.records), m_usbDrive(parts.usbDrive), m_store(parts.store), m_settings(parts.settings),
      m_admin(parts.admin), m_texts(parts.texts), m_host(parts.host), m_series(parts.series)
{
}

void ProgrammingCommand::Trigger()
{
    if (RefusedWhileFollowing())
        return;
    const QScopedValueRollback<bool> asking(m_asking, true);
    // An automatic retry programs the logger of its series, wherever the
    // selection is now; the user's press the logger of the current row.
    const bool retry = m_series.retries > 0;
    const int currentRow = m_host.CurrentRow();
    int row = retry ? RowOfProgramTarget() : currentRow;
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (!record || !MayProgram(*record)) {
        m_series.retries = 0;
        // A retry that cannot run ends the programming unfinished, and the
        // user is told so.
        if (retry)
            m_records.window->m_programFailed = true;
        // A locked page logs every press, a refused one too. The line shows
        // what the press would have programmed; the record of a logger that
        // may not be programmed (or of a data file) keeps what it holds.
        if (record && PageLocked()) {
            if (row == currentRow)
                m_host.ReadStoredPage().ApplyTo(*record);
            LogProductionLine(*record, retry ? m_series.lineTexts : PageLineTexts());
        }
        return;
    }
    // The page holds the input of the current row's logger: it reaches no
    // other logger, also when a retry runs after the selection moved.
    const bool onPage = row == currentRow;
    // The boxes below run event loops in which the timers may drop a
    // logger, move the rows and fill the page from another record.
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, row);

    // Thresholds and a start wait typed but not yet applied are checked
    // and stored; a correction is programmed as corrected.
    const QString correction = onPage ? m_host.ApplyPageEdits() : QString();
    m_host.EnableProgramAction(false);
    if (!PageLocked())
        m_host.ShowLoggerTab();

    // What the press programs is what the page shows now, before the first
    // box: once a box has run the event loop the page may show another
    // logger, and the record what a configuration read gave. What the page
    // stored into the record (an unlocked page as it is typed, a locked one
    // at the press) and the texts of a locked page's production-log line
    // are taken now too: a locked page's header follows the current row. So
    // is the lock itself: a logger of another product read while a box is
    // open unlocks the page, and the press still stores and logs what it was
    // pressed on.
    const bool lockedAtPress = PageLocked();
    TypedPage typed = onPage ? ReadPage() : TypedPage();
    if (onPage) {
        const std::unique_ptr<LoggerRecord> pressed = m_records.loggers.Copy(row);
        typed.stored = lockedAtPress || !pressed ? m_host.ReadStoredPage() : StoredPage::Of(*pressed);
    }
    const LineTexts lineTexts = retry ? m_series.lineTexts : PageLineTexts();
    // A logger this program erased may be the erased one now read here:
    // what is known of it is taken now, and offered once the user says it
    // is that logger.
    const std::unique_ptr<LoggerRecord> erased = onPage ? ErasedLoggerFor(*record) : nullptr;
    if (!correction.isEmpty())
        m_host.ShowBox(QMessageBox::Warning, correction);
    bool confirmed = retry;
    if (!retry) {
        // The question names the logger: the list may not show yet which
        // logger is on the row.
        confirmed = m_host.Confirm(LoggerAtStart(*record) + QLatin1String("\n\n") + m_texts.Text(kTextProgramQuestion));
        if (!confirmed)
            m_host.EnableProgramAction(true);
    }
    const bool mendErased = confirmed && erased && AskErasedLogger(*record, *erased);
    // Told it is not that logger, the press writes nothing: the page shows
    // erased memory, or what the record knew of the erased logger.
    if (confirmed && erased && !mendErased) {
        confirmed = false;
        m_host.EnableProgramAction(true);
    }
    // The logger chosen, wherever it is now; gone, nothing is programmed
    // (and after a Cancel nothing needs saying).
    row = held->FindAgain(m_records.loggers, [this, confirmed](const QString &text) {
        if (confirmed)
            m_host.ShowBox(QMessageBox::Warning, text);
    });
    if (row < 0) {
        m_series.retries = 0;
        return;
    }
    if (confirmed && RefusedWhileFollowing())
        return;
    // A page locked at the press programs every logger of the series
    // alike: the whole page goes into the record first, a cancelled press's
    // too. Only the page's fields are written: a link thread may have
    // written the record meanwhile.
    if (lockedAtPress && typed.stored)
        m_records.loggers.Edit(row, [&typed](LoggerRecord &live) { typed.stored->ApplyTo(live); });
    if (confirmed) {
        // A cancel is no failure: the bar keeps what it showed.
        m_host.MarkWriteProgress();
        if (m_records.LoggedIn() && !mendErased)
            m_host.Audit(QLatin1String(kConfigureAudit) + record->serialNumber);
        m_series.listId = record->listId;
        m_series.lineTexts = lineTexts;
        if (mendErased) {
            ProgramErasedLogger(row, *erased);
        } else if (onPage) {
            const ProgramQueued queued = QueueProgramming(row, typed);
            if (queued.frames > 0)
                FollowProgramming(row, queued.frames, queued.before);
        } else {
            ResendUsbProgramming(row);
        }
    }
    if (lockedAtPress) {
        // The box of a refused programming runs the event loop too. In it the
        // selection may move onto this logger again, which reads its
        // configuration: the link thread then writes the logger's own
        // description and levels into the record. The line shows what the
        // press stored, as a programming would have written it.
        row = held->FindAgain(m_records.loggers, nullptr);
        if (const std::unique_ptr<LoggerRecord> pressed = m_records.loggers.Copy(row)) {
            if (typed.stored)
                typed.stored->ApplyTo(*pressed);
            LogProductionLine(*pressed, lineTexts);
        }
    }
}

ProgrammingCommand::LineTexts ProgrammingCommand::PageLineTexts() const
{
    return {m_host.SerialText(), m_host.DurationText()};
}

ProgrammingCommand::TypedPage ProgrammingCommand::ReadPage() const
{
    return {m_host.PageInput(), m_host.MaxTripsText(), std::nullopt};
}

void ProgrammingCommand::LogProductionLine(const LoggerRecord &record, const LineTexts &texts)
{
    if (!m_store.LogProgramming(record, texts.serial, texts.duration, m_settings, m_admin))
        m_productionLogFailed = true;
}

bool ProgrammingCommand::TakeProductionLogFailed()
{
    return std::exchange(m_productionLogFailed, false);
}

int ProgrammingCommand::ProgramLogger(int row)
{
    return QueueProgramming(row, ReadPage()).frames;
}

bool ProgrammingCommand::PageLocked() const
{
    // Read at each use: a modal question runs the event loop, whose ticks
    // may lock or unlock the page meanwhile.
    return m_records.window->m_pageLocked;
}

bool ProgrammingCommand::MayProgram(const LoggerRecord &record) const
{
    // Data files have no logger behind them; a serial logger needs its
    // link, and its password or the write choice made for it.
    if (record.fromFile || !m_records.CanConfigure())
        return false;
    if (record.rawImageFile)
        return true;
    if (!record.link || record.disconnected)
        return false;
    const qint32 entered = m_records.EnteredPasswordFor(record.listId);
    return record.passwordAccepted || record.writeWithoutPassword
           || LinkHost::PasswordMatches(record.passwordWord, entered);
}

int ProgrammingCommand::RowOfProgramTarget() const
{
    return m_records.loggers.Lock().RowOfRecord(m_series.listId, m_series.transferRow);
}

void ProgrammingCommand::WarnProgramRefused(int text, const QString &serial)
{
    m_host.ShowBox(QMessageBox::Warning, m_texts.Text(text).arg(serial));
}

std::optional<ProgrammingCommand::PreparedProgram> ProgrammingCommand::PrepareProgramming(int row,
                                                                                        const TypedPage &typed)
{
    return PrepareProgramming(row, m_records.loggers.Copy(row), typed);
}

std::optional<ProgrammingCommand::PreparedProgram>
ProgrammingCommand::PrepareProgramming(int row, std::unique_ptr<LoggerRecord> record, const TypedPage &typed)
{
    if (!record)
        return std::nullopt;
    if (typed.stored)
        typed.stored->ApplyTo(*record);
    ProgramPage page = typed.page;
    // A logger this program erased takes the identity the stopped
    // programming was writing, not what a page filled since shows.
    if (const std::optional<ErasedMemory::Identity> known = ErasedMemory::KnownIdentity(*record)) {
        page.serial = known->serial;
        page.product = known->product;
    }

    if (const QString missing = MissingValue(*record); !missing.isEmpty()) {
        m_host.ShowBox(QMessageBox::Warning, kNotProgrammed.arg(LoggerAtStart(*record), missing));
        return std::nullopt;
    }

    if ((page.checked & ConfigFlag::kStartAtTime)
        && !(m_records.clock().addSecs(kMinStartLeadSeconds) < page.startAt)) {
        WarnProgramRefused(kTextStartTimePassed, record->serialNumber);
        // The page's new start goes into the record of the current row: the
        // box may have made another logger current, whose start stays.
        if (m_records.loggers.Lock().RowOfRecord(record->listId, row) == m_host.CurrentRow())
            m_host.RenewStartTime();
        return std::nullopt;
    }
    record->maxTrips = typed.maxTrips.toInt(nullptr, kDecimal);
    if (record->tripCount >= record->maxTrips && record->maxTrips != kUnlimitedTrips) {
        WarnProgramRefused(kTextNoTripsLeft, record->serialNumber);
        return std::nullopt;
    }

    EncoderSettings settings;
    settings.timeZoneHours = m_settings.timeZone;
    settings.timeZoneDaylight = m_settings.timeZoneDaylight;
    settings.celsius = m_settings.celsius != 0;
    const qint32 entered = m_records.EnteredPasswordFor(record->listId);
    // The fields the page does not define come from the configuration the
    // logger holds, or held before this program erased it.
    const ConfigImage::Bytes read = std::exchange(record->imageRead, ErasedMemory::BaseImage(*record));
    const EncodedConfig encoded =
        ConfigEncoder::Encode({*record, page, settings, quint32(entered), m_records.CurrentUserStamp()});
    record->imageRead = read;
    encoded.ApplyTo(*record);
    // The draft is what is written: the page's texts and times go into it
    // with the configuration, as the page showed them.
    record->description = page.description;
    record->startAt = page.startAt;
    record->stopAt = page.stopAt;
    record->startWait = page.startWait;
    record->sampleCount = 0;
    LinkHost::EmptyReadingsView(record->readings);
    PreparedProgram prepared;
    prepared.loggerOrder = ProgrammingFollowUp::LoggerOrder(record->imageToProgram, record->firmwareVersion);
    prepared.record = std::move(record);
    return prepared;
}

ProgrammingCommand::ProgramQueued ProgrammingCommand::QueueProgramming(int row, const TypedPage &typed)
{
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, typed);
    if (!prepared)
        return {};
    return CommitProgramming(row, *prepared, false);
}

ProgrammingCommand::ProgramQueued ProgrammingCommand::CommitProgramming(int row, PreparedProgram &prepared,
                                                                        bool eraseFirst)
{
    LoggerRecord &record = *prepared.record;
    if (record.rawImageFile) {
        if (!m_records.loggers.Edit(row, [&record](LoggerRecord &live) { live = record; }))
            return {};
        ProgramUsbModel(record);
        return {};
    }

    // The memory writes are computed against what the logger holds: its
    // configuration as read, or erased memory after a factory reset or
    // when it holds no whole configuration, which then is written whole.
    ProgramQueued queued;
    if (eraseFirst || ErasedMemory::HoldsNoConfiguration(record))
        queued.before.fill(kErasedByte);
    else
        queued.before = record.imageRead;
    record.imageProgrammed = record.imageToProgram;
    // The logger reads back with the serial number written here, and not
    // for that taken for another logger.
    record.expectedSerial = SerialIdentity::SerialOfImage(record.imageToProgram, record.firmwareVersion);
    record.programming = LoggerRecord::Programming::Queued;
    // The draft stands until the read-back verifies it, wherever the logger
    // goes meanwhile.
    record.draft = LoggerRecord::Draft::Unverified;
    if (eraseFirst)
        record.erasedAt = m_records.clock();
    const auto locked = m_records.loggers.Lock();
    LoggerRecord *live = locked.RecordAtRow(row);
    if (!live || live->listId != record.listId || !live->link)
        return {};
    // Fields the link thread wrote meanwhile (a configuration read) give way
    // to the programmed ones, as the copy is assigned back whole. No frame
    // of the series is queued yet, so the link has written nothing of it;
    // a mark a stopped programming left before is not this series', and the
    // list's lock keeps the link from stopping this one meanwhile.
    // The readings are not the programming's: a download's trailer that
    // landed since the copy was taken is kept, its view emptied where the
    // programming emptied the copy's.
    const bool viewEmptied = record.readings.viewWords == 0;
    LinkHost::CarryReadings(*live, record);
    if (viewEmptied)
        LinkHost::EmptyReadingsView(record.readings);
    // What the logger held at its last read is the read's alone.
    record.held = live->held;
    record.heldWords = live->heldWords;
    record.heldStart = live->heldStart;
    *live = record;
    m_records.TakeProgrammingStopped(record.listId);
    if (eraseFirst) {
        CComm *link = live->link;
        link->QueueWokenCommandByte(CComm::kCmdCommit, kEraseArgument);
        for (int i = 0; i < kWakesAfterErase; ++i)
            link->QueueCommand(CComm::kCmdWake);
    }
    queued.frames = QueueTransfer(*live, row, queued.before, prepared.loggerOrder);
    return queued;
}

std::unique_ptr<LoggerRecord> ProgrammingCommand::ErasedLoggerFor(const LoggerRecord &record) const
{
    if (record.fromFile || record.rawImageFile)
        return nullptr;
    // The record's own erase stands: the logger on its port reads erased,
    // but may be another erased logger of that firmware put in its place.
    if (ErasedMemory::EraseStands(record))
        return std::make_unique<LoggerRecord>(record);
    std::unique_ptr<LoggerRecord> erased = m_records.ErasedLoggerOf(record.firmwareVersion);
    if (erased && !ErasedMemory::MayBe(record, *erased))
        erased.reset();
    return erased;
}

bool ProgrammingCommand::AskErasedLogger(const LoggerRecord &record, const LoggerRecord &erased)
{
    const QString when =
        erased.erasedAt.toString(m_settings.dateFormat == 0 ? QStringLiteral("dd/MM/yyyy hh:mm")
                                                            : QStringLiteral("MM/dd/yyyy hh:mm"));
    const bool isErased =
        m_host.Confirm(kErasedLoggerQuestion.arg(record.portName, erased.DisplayName(), erased.portName, when));
    // Not that logger: what was remembered of it is offered no more, and
    // the record no longer shows its draft.
    if (!isErased && erased.listId != record.listId) {
        m_records.ForgetDraft(erased.expectedSerial.value_or(QString()));
        const auto locked = m_records.loggers.Lock();
        LoggerRecord *live = locked.RecordAtRow(locked.RowOfRecord(record.listId, -1));
        if (live && live->draft == LoggerRecord::Draft::Unverified && !ErasedMemory::EraseStands(*live))
            live->TakeHeldAsDraft();
    }
    return isErased;
}

void ProgrammingCommand::ProgramErasedLogger(int row, const LoggerRecord &erased)
{
    // The audit line names the serial number the logger takes: its own.
    if (m_records.LoggedIn())
        m_host.Audit(QLatin1String(kConfigureAudit) + erased.expectedSerial.value_or(erased.serialNumber));
    // The record takes what is known of the erased logger and the draft its
    // stopped programming was writing, which the page then shows: a mend
    // its checks refuse leaves it there to be changed, and the next press
    // writes it as changed. The password that programming was writing is
    // the one typed for the record from now on.
    bool adopted = false;
    if (!m_records.loggers.Edit(row, [&](LoggerRecord &live) {
            if (live.listId == erased.listId)
                return;
            ErasedMemory::Adopt(live, erased);
            constexpr quint32 kTyped =
                PasswordBits::kPasswordMask | PasswordBits::kReadWithout | PasswordBits::kWriteWithout;
            m_records.SetEnteredPassword(live.listId, qint32(live.passwordWord & kTyped));
            adopted = true;
        }))
        return;
    if (adopted) {
        m_records.ForgetDraft(erased.expectedSerial.value_or(QString()));
        if (row == m_host.CurrentRow())
            m_host.ShowWrittenRecord();
    }
    // The configuration the stopped programming was writing, written whole
    // as any programming is: checked, by the current user, its times as of
    // now. The memory is erased already: nothing erases it again.
    std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (!record)
        return;
    const TypedPage typed{ErasedMemory::PageOf(*record), QString::number(record->maxTrips), std::nullopt};
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, std::move(record), typed);
    if (!prepared)
        return;
    const ProgramQueued queued = CommitProgramming(row, *prepared, false);
    if (queued.frames > 0)
        FollowProgramming(row, queued.frames, queued.before);
}

int ProgrammingCommand::QueueTransfer(const LoggerRecord &record, int row, const ProgrammingFollowUp::Image &before,
                                      const ProgrammingFollowUp::Image &wanted)
{
    CComm *link = record.link;
    if (record.statusWord & LoggerStatus::kSendCommand0A)
        link->QueueCommandByte(CComm::kCmdPrepare, 0);
    m_records.WriteChangedBytes(before.data(), wanted.data(), ProgrammingFollowUp::kFirstProgrammedByte,
                                kConfigImageBytes, row, false);
    link->QueueCommandByte(CComm::kCmdCommit, 0);
    link->QueueCommand(CComm::kCmdEnd);
    int queued = QueueClockSet(*link);
    if (record.firmwareVersion < ConfigImage::kFirstNewLayoutFirmware) {
        queued = link->QueueWokenCommand(CComm::kCmdEnd);
    }
    return queued;
}

int ProgrammingCommand::QueueClockSet(CComm &link)
{
    m_records.window->m_clockVerified = false;
    m_records.window->m_clockCheckArmed = true;
    return link.QueueClockSetting();
}

void ProgrammingCommand::ProgramUsbModel(const LoggerRecord &record)
{
    m_host.SetWriteProgress(kUsbProgressMaximum, kUsbProgressHalf);
    const bool written = m_usbDrive.ProgramLogger(record);
    m_host.SetWriteProgress(0, kUsbProgressMaximum);
    if (written) {
        m_host.UnmarkWriteProgress(QString());
        m_series.retries = 0;
        return;
    }
    if (++m_series.retries <= kMaxUsbRetries) {
        m_host.ProgramAgainLater();
        return;
    }
    m_series.retries = 0;
    m_records.window->m_programFailed = true;
}

void ProgrammingCommand::ResendUsbProgramming(int row)
{
    // The configuration the first attempt encoded, written again: the page
    // now shows another logger.
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (record && record->rawImageFile)
        ProgramUsbModel(*record);
}

ProgrammingCommand::FactoryReset ProgrammingCommand::PlanFactoryReset(int row)
{
    // An erased logger holds no configuration this program can read: the
    // erase is offered only when the programming that follows it can be
    // done.
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (!record || !m_records.CanConfigure())
        return FactoryReset::Refused;
    if (ErasedLoggerFor(*record))
        return FactoryReset::Mend;
    if (const QString missing = MissingValue(*record); !missing.isEmpty()) {
        m_host.ShowBox(QMessageBox::Warning, kResetRefused.arg(LoggerAtStart(*record), missing));
        return FactoryReset::Refused;
    }
    return FactoryReset::Erase;
}

void ProgrammingCommand::MendErasedLogger(int row)
{
    const std::unique_ptr<LoggerRecord> pressed = m_records.loggers.Copy(row);
    const std::unique_ptr<LoggerRecord> erased = pressed ? ErasedLoggerFor(*pressed) : nullptr;
    if (!erased)
        return;
    m_series.retries = 0;
    m_series.lineTexts = PageLineTexts();
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, row);
    const QScopedValueRollback<bool> asking(m_asking, true);
    if (!AskErasedLogger(*pressed, *erased) || (row = held->FindAgain(m_records.loggers, nullptr)) < 0
        || RefusedWhileFollowing())
        return;
    ProgramErasedLogger(row, *erased);
}

void ProgrammingCommand::EraseAndProgram(int row)
{
    if (!m_records.CanConfigure() || RefusedWhileFollowing())
        return;
    m_series.retries = 0;
    m_series.lineTexts = PageLineTexts();
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, ReadPage());
    if (!prepared)
        return;
    const ProgramQueued queued = CommitProgramming(row, *prepared, true);
    if (queued.frames > 0)
        FollowProgramming(row, queued.frames, queued.before);
}
