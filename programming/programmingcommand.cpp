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
#include "programming/alarmlevels.h"
#include "programming/erasedmemory.h"
#include "programming/programminghost.h"
#include "programming/programpanel.h"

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
const QString kNoChannelReason =
    QStringLiteral("the locked page records only channels it lacks, so it would record nothing.");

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

// A factory reset programs the identity the logger's checks hold (written
// alone: the draft keeps the logger's own), a new count of trips without a
// limit, every channel, a start as soon as the logger is taken out of the
// cradle, a stop after a count or by its button, the display on, and the
// range the factory fits.
ErasedMemory::Identity FactoryIdentity(const LoggerRecord &record)
{
    return {record.serialCheck, record.productCheck};
}

void TakeFactoryConfiguration(LoggerRecord &record)
{
    using namespace ConfigFlag;
    constexpr quint32 kChoicesOff = kStartAtTime | kStopAtTime | kContinueWhenFull | kAutoRestart | kHardwareTest;
    constexpr quint32 kChoicesOn = kIntEnabled | kHumEnabled | kExtEnabled | kStartAfterDelay | kStopAfterReadings
                                   | kStopByButton | kShowAlarms | kShowTemperature;
    record.tripCount = 0;
    record.maxTrips = kUnlimitedTrips;
    record.rangeMin = ConfigImage::New::kExpectedRangeMin;
    record.rangeMax = ConfigImage::New::kExpectedRangeMax;
    record.flags = (record.flags & ~kChoicesOff) | kChoicesOn;
    record.startWait = LinkHost::StartWaitFromMinutes(0);
    record.channelCount = ConfigImage::CountChannels(record.sensorPresence, record.flags);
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
    // An automatic retry programs the logger of its series, wherever the
    // selection is now, with what its first attempt wrote; the user's press
    // the logger of the current row, with the draft its record holds.
    const bool retry = m_series.retries > 0;
    int row = retry ? RowOfProgramTarget() : m_host.CurrentRow();
    // Thresholds and a start wait typed but not yet stored go into the
    // draft first; a correction is programmed as corrected.
    const QString correction = retry ? QString() : m_host.CommitPageEdits();
    // The settings of a locked page, taken before any box: a logger of
    // another product read while a box is open unlocks the page, and the
    // press still stores and logs what it was pressed on.
    const std::optional<StoredPage> lockedAtPress = retry ? std::nullopt : m_host.LockedPage();
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    // A locked page that records only channels this logger lacks would
    // have it record nothing.
    const bool recordsNothing = record && lockedAtPress && !lockedAtPress->RecordsAChannel(*record);
    if (!record || !MayProgram(*record) || recordsNothing) {
        m_series.retries = 0;
        // A retry that cannot run ends the programming unfinished, and the
        // user is told so.
        if (retry)
            m_records.window->m_programFailed = true;
        if (recordsNothing)
            m_host.ShowBox(QMessageBox::Warning, kNotProgrammed.arg(LoggerAtStart(*record), kNoChannelReason));
        // A locked page logs every press, a refused one too. The line shows
        // what the press would have programmed; the record of a logger that
        // may not be programmed (or of a data file) keeps what it holds.
        if (record && (retry ? PageLocked() : lockedAtPress.has_value())) {
            if (lockedAtPress)
                lockedAtPress->ApplyTo(*record, ShowsCelsius());
            LogProductionLine(*record, retry ? m_series.lineTexts : LineTextsOf(*record));
        }
        return;
    }
    // The boxes below run event loops in which the timers may drop a
    // logger, move the rows and fill the page from another record.
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, row);
    m_host.EnableProgramAction(false);
    if (!lockedAtPress)
        m_host.ShowLoggerTab();

    // What the press programs is the draft the record holds now, before
    // the first box: once a box has run the event loop a configuration read
    // may have given a draft that follows its logger what the logger holds,
    // and the page may show another logger. A locked page's settings go
    // into it whole, fitted to this logger as a template is; levels that had
    // to move are said as when they are typed.
    const auto pressed = std::make_unique<LoggerRecord>(*record);
    const bool levelsMoved = lockedAtPress && lockedAtPress->ApplyTo(*pressed, ShowsCelsius());
    const LineTexts lineTexts = retry ? m_series.lineTexts : LineTextsOf(*pressed);
    // A logger this program erased may be the erased one now read here:
    // what is known of it is taken now, and offered once the user says it
    // is that logger.
    const std::unique_ptr<LoggerRecord> erased = retry ? nullptr : ErasedLoggerFor(*pressed);
    if (!correction.isEmpty())
        m_host.ShowBox(QMessageBox::Warning, correction);
    if (levelsMoved)
        m_host.ShowBox(QMessageBox::Warning,
                       AlarmLevels::OutOfRangeText(m_texts, pressed->rangeMin, pressed->rangeMax, ShowsCelsius()));
    bool confirmed = retry;
    if (!retry) {
        // The question names the logger: the list may not show yet which
        // logger is on the row.
        confirmed =
            m_host.Confirm(LoggerAtStart(*record) + QLatin1String("\n\n") + m_texts.Text(kTextProgramQuestion));
        if (!confirmed)
            m_host.EnableProgramAction(true);
    }
    const bool mendErased = confirmed && erased && AskErasedLogger(*pressed, *erased, true);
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
    // alike: its settings go into the record first, a cancelled press's
    // too. Only the page's fields are written: a link thread may have
    // written the record meanwhile.
    if (lockedAtPress)
        m_records.loggers.Edit(row, [&](LoggerRecord &live) { lockedAtPress->ApplyTo(live, ShowsCelsius()); });
    if (confirmed) {
        // A cancel is no failure: the bar keeps what it showed.
        m_host.MarkWriteProgress();
        m_series.listId = record->listId;
        m_series.lineTexts = lineTexts;
        if (mendErased) {
            ProgramErasedLogger(row, *erased);
        } else if (retry) {
            ResendUsbProgramming(row);
        } else {
            const ProgramQueued queued = QueueProgramming(row, pressed.get());
            if (queued.frames > 0)
                FollowProgramming(row, queued.frames, queued.before);
        }
    }
    if (retry ? PageLocked() : lockedAtPress.has_value()) {
        // The box of a refused programming runs the event loop too. In it the
        // selection may move onto this logger again, which reads its
        // configuration. The line shows what the press programmed, as a
        // programming would have written it.
        row = held->FindAgain(m_records.loggers, nullptr);
        if (const std::unique_ptr<LoggerRecord> logged = m_records.loggers.Copy(row)) {
            if (lockedAtPress)
                lockedAtPress->ApplyTo(*logged, ShowsCelsius());
            LogProductionLine(*logged, lineTexts);
        }
    }
}

ProgrammingCommand::LineTexts ProgrammingCommand::LineTextsOf(const LoggerRecord &draft)
{
    return {ErasedMemory::PageOf(draft).serial, ProgramPanel::DraftDurationText(draft)};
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
    return QueueProgramming(row, nullptr).frames;
}

bool ProgrammingCommand::ShowsCelsius() const
{
    return m_settings.celsius != 0;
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
    return m_records.PasswordKnown(record) || record.writeWithoutPassword;
}

int ProgrammingCommand::RowOfProgramTarget() const
{
    return m_records.loggers.Lock().RowOfRecord(m_series.listId, m_series.transferRow);
}

void ProgrammingCommand::WarnProgramRefused(int text, const LoggerRecord &record)
{
    // The box names the logger as every other box does; the text's own
    // serial number is "-" for a logger that holds none.
    const QString serial = record.serialNumber.isEmpty() ? QStringLiteral("-") : record.serialNumber;
    m_host.ShowBox(QMessageBox::Warning,
                   LoggerAtStart(record) + QLatin1String("\n\n") + m_texts.Text(text).arg(serial));
}

std::optional<ProgrammingCommand::PreparedProgram> ProgrammingCommand::PrepareProgramming(
    int row, const LoggerConfiguration *taken)
{
    std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (record && taken)
        record->UseDraft(*taken);
    return PrepareProgramming(row, std::move(record));
}

std::optional<ProgrammingCommand::PreparedProgram>
ProgrammingCommand::PrepareProgramming(int row, std::unique_ptr<LoggerRecord> record,
                                       const std::optional<ErasedMemory::Identity> &identity)
{
    if (!record)
        return std::nullopt;
    // A logger this program erased takes the identity the stopped
    // programming was writing, not what a read of its erased memory gave.
    ProgramPage page = ErasedMemory::PageOf(*record);
    if (identity) {
        page.serial = identity->serial;
        page.product = identity->product;
    }

    if (const QString missing = MissingValue(*record); !missing.isEmpty()) {
        m_host.ShowBox(QMessageBox::Warning, kNotProgrammed.arg(LoggerAtStart(*record), missing));
        return std::nullopt;
    }

    if ((page.checked & ConfigFlag::kStartAtTime)
        && !(m_records.clock().addSecs(kMinStartLeadSeconds) < page.startAt)) {
        WarnProgramRefused(kTextStartTimePassed, *record);
        // The page's new start goes into the record of the current row: the
        // box may have made another logger current, whose start stays.
        if (m_records.loggers.Lock().RowOfRecord(record->listId, row) == m_host.CurrentRow())
            m_host.RenewStartTime();
        return std::nullopt;
    }
    if (record->tripCount >= record->maxTrips && record->maxTrips != kUnlimitedTrips) {
        WarnProgramRefused(kTextNoTripsLeft, *record);
        return std::nullopt;
    }

    EncoderSettings settings;
    settings.timeZoneHours = m_settings.timeZone;
    settings.timeZoneDaylight = m_settings.timeZoneDaylight;
    settings.celsius = m_settings.celsius != 0;
    // The fields the draft does not define come from the configuration the
    // logger holds, or held before this program erased it.
    const ConfigImage::Bytes read = std::exchange(record->imageRead, ErasedMemory::BaseImage(*record));
    const EncodedConfig encoded = ConfigEncoder::Encode(
        {*record, page, settings, record->passwordWord, m_records.CurrentUserStamp()});
    record->imageRead = read;
    encoded.ApplyTo(*record);
    record->sampleCount = 0;
    LinkHost::EmptyReadingsView(record->readings);
    PreparedProgram prepared;
    prepared.loggerOrder = ProgrammingFollowUp::LoggerOrder(record->imageToProgram, record->firmwareVersion);
    prepared.record = std::move(record);
    return prepared;
}

ProgrammingCommand::ProgramQueued ProgrammingCommand::QueueProgramming(int row, const LoggerConfiguration *taken)
{
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, taken);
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
        AuditConfigured(record);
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
    queued.frames = QueueCommitted(row, record, prepared.loggerOrder, queued.before, eraseFirst);
    // The factory reset of a corrupted logger is no configuration of the
    // user's.
    if (queued.frames > 0 && !eraseFirst)
        AuditConfigured(record);
    return queued;
}

int ProgrammingCommand::QueueCommitted(int row, LoggerRecord &record, const ProgrammingFollowUp::Image &wanted,
                                       const ProgrammingFollowUp::Image &before, bool eraseFirst)
{
    const auto locked = m_records.loggers.Lock();
    LoggerRecord *live = locked.RecordAtRow(row);
    if (!live || live->listId != record.listId || !live->link)
        return 0;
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
    return QueueTransfer(*live, row, before, wanted);
}

void ProgrammingCommand::AuditConfigured(const LoggerRecord &record)
{
    // Named by the serial number the logger takes.
    if (m_records.LoggedIn())
        m_host.Audit(QLatin1String(kConfigureAudit) + record.expectedSerial.value_or(record.serialNumber));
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

bool ProgrammingCommand::AskErasedLogger(const LoggerRecord &record, const LoggerRecord &erased,
                                         bool cancelSaysNot)
{
    const QString when =
        erased.erasedAt.toString(m_settings.dateFormat == 0 ? QStringLiteral("dd/MM/yyyy hh:mm")
                                                            : QStringLiteral("MM/dd/yyyy hh:mm"));
    const bool isErased =
        m_host.Confirm(kErasedLoggerQuestion.arg(record.portName, erased.DisplayName(), erased.portName, when));
    // Not that logger: what was remembered of it is offered no more, and
    // the record no longer shows its draft.
    if (!isErased && cancelSaysNot && erased.listId != record.listId) {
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
    // The record takes what is known of the erased logger and the draft its
    // stopped programming was writing, with the password and rights typed
    // for it, which the page then shows: a mend its checks refuse leaves it
    // there to be changed, and the next press writes it as changed.
    bool adopted = false;
    if (!m_records.loggers.Edit(row, [&](LoggerRecord &live) {
            if (live.listId == erased.listId)
                return;
            ErasedMemory::Adopt(live, erased);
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
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, nullptr);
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
    if (!record || !record->rawImageFile)
        return;
    AuditConfigured(*record);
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
    m_series.lineTexts = LineTextsOf(*pressed);
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, row);
    if (!AskErasedLogger(*pressed, *erased, false) || (row = held->FindAgain(m_records.loggers, nullptr)) < 0
        || RefusedWhileFollowing())
        return;
    ProgramErasedLogger(row, *erased);
}

void ProgrammingCommand::EraseAndProgram(int row)
{
    if (!m_records.CanConfigure() || RefusedWhileFollowing())
        return;
    m_series.retries = 0;
    // The factory configuration becomes the record's draft, which the page
    // then shows, whatever was read or typed before.
    if (!m_records.loggers.Edit(row, &TakeFactoryConfiguration))
        return;
    if (row == m_host.CurrentRow())
        m_host.ShowWrittenRecord();
    std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (!record)
        return;
    const ErasedMemory::Identity identity = FactoryIdentity(*record);
    m_series.lineTexts = {identity.serial, ProgramPanel::DraftDurationText(*record)};
    std::optional<PreparedProgram> prepared = PrepareProgramming(row, std::move(record), identity);
    if (!prepared)
        return;
    const ProgramQueued queued = CommitProgramming(row, *prepared, true);
    if (queued.frames > 0)
        FollowProgramming(row, queued.frames, queued.before);
}
