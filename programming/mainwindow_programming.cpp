// Programming a logger from the Logger tab: the Program command, the checks
// that can refuse it, the new configuration and the commands queued on the
// logger's link (or the USB model's data file rewritten on its drive), and
// the factory reset of a logger whose configuration is corrupted.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "link/cmsd.h"
#include "link/configencoder.h"
#include "mainwindow/producttitle.h"
#include "useradmin/cuseradmin.h"

namespace {

// Language table texts.
constexpr int kTextStartTimePassed = 185;
constexpr int kTextNoTripsLeft = 186;
constexpr int kTextProgramQuestion = 187;

constexpr const char *kConfigureAudit = "Configure: ";
// A start at a time must lie more than this ahead when programming.
constexpr qint64 kMinStartLeadSeconds = 300;
constexpr const char *kProgressFormat = "%p%";
constexpr const char *kProgressStyle =
    "QProgressBar::chunk {background: QLinearGradient( x1: 0, y1: 0, x2: 1, y2: 0,stop: 0 "
    "#FF0350,stop: 0.4999 #FF0020,stop: 0.5 #FF0019,stop: 1 #FF0000 );border-bottom-right-radius: "
    "5px;border-bottom-left-radius: 5px;border: .px solid black;}";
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

} // namespace

void MainWindow::on_m_pushButtonProgram_clicked()
{
    on_m_actionProgram_triggered();
}

void MainWindow::on_m_actionProgram_triggered()
{
    // An automatic retry programs the logger of its series, wherever the
    // selection is now; the user's press the logger of the current row.
    const bool retry = m_programRetries > 0;
    const int row = retry ? RowOfProgramTarget() : CurrentLoggerRow();
    const std::unique_ptr<LoggerRecord> record = row < 0 ? nullptr : RecordCopy(row);
    if (!record || !MayProgram(*record)) {
        m_programRetries = 0;
        // A locked page logs every press, a refused one too. The line shows
        // what the press would have programmed; the record of a logger that
        // may not be programmed (or of a data file) keeps what it holds.
        if (record && m_pageLocked) {
            if (row == CurrentLoggerRow())
                ReadProgramPageInto(*record);
            LogProductionLine(*record);
        }
        return;
    }
    // The page holds the input of the current row's logger: it reaches no
    // other logger, also when a retry runs after the selection moved.
    const bool onPage = row == CurrentLoggerRow();

    if (onPage) {
        // Thresholds and a start wait typed but not yet applied are checked
        // and stored; a correction is shown and programmed as corrected.
        on_m_dateTimeEditPrgStartWait_editingFinished();
        ApplyAlarmLevels();
        ShowLogger();
    }
    m_ui->m_actionProgram->setEnabled(false);
    if (!m_pageLocked)
        m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabLogger);
    QProgressBar *bar = m_ui->m_progressBarWrite;
    bar->setStyleSheet(QLatin1String(kProgressStyle));
    bar->setFormat(QLatin1String(kProgressFormat));

    bool confirmed = retry;
    if (!retry) {
        WindowPrompts::Message question;
        question.icon = QMessageBox::Question;
        question.title = ProductTitle::WindowTitle();
        question.text = m_app->languageTable->Text(kTextProgramQuestion);
        question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Ok;
        confirmed = m_prompts->Ask(question) == QMessageBox::Ok;
        if (!confirmed)
            m_ui->m_actionProgram->setEnabled(true);
    }
    if (confirmed) {
        if (m_app->LoggedIn())
            Audit(QLatin1String(kConfigureAudit) + record->serialNumber);
        m_programTarget = ProgramTargetOf(*record);
        if (onPage) {
            // A locked page programs every logger of the series alike: the
            // whole page goes into the record first.
            if (m_pageLocked)
                ReadProgramPage();
            const ProgramQueued queued = QueueProgramming(row, std::nullopt);
            if (queued.frames > 0)
                FollowProgramming(row, queued.frames, queued.before);
        } else {
            ResendUsbProgramming(row);
        }
    }
    if (m_pageLocked) {
        if (onPage)
            ReadProgramPage();
        if (const std::unique_ptr<LoggerRecord> programmed = RecordCopy(row))
            LogProductionLine(*programmed);
    }
}

void MainWindow::LogProductionLine(const LoggerRecord &record)
{
    if (!m_app->fileStore->LogProgramming(record, m_ui->m_lineEditLoggerSerial->text(),
                                          m_ui->m_labelPrgDuration->text(), m_app->settings, m_app->admin))
        m_productionLogFailed = true;
}

int MainWindow::ProgramLogger(int row)
{
    return QueueProgramming(row, std::nullopt).frames;
}

bool MainWindow::MayProgram(const LoggerRecord &record) const
{
    // Data files have no logger behind them; a serial logger needs its
    // link, and its password or the write choice made for it.
    if (record.fromFile || !m_app->CanConfigure())
        return false;
    if (record.rawImageFile)
        return true;
    if (!record.link || record.disconnected)
        return false;
    const qint32 entered = m_app->EnteredPasswordFor(record.portName);
    return record.passwordAccepted || record.writeWithoutPassword
           || LinkHost::PasswordMatches(record.passwordWord, entered);
}

QString MainWindow::ProgramTargetOf(const LoggerRecord &record)
{
    return record.rawImageFile ? record.usbFilePath : record.portName;
}

int MainWindow::RowOfProgramTarget() const
{
    const auto locked = m_app->loggers.Lock();
    for (int row = 0; row < locked->size(); ++row)
        if (!m_programTarget.isEmpty() && ProgramTargetOf(locked->at(row)) == m_programTarget)
            return row;
    return -1;
}

ProgramPage MainWindow::ProgramPageInput() const
{
    ProgramPage page;
    page.serial = m_ui->m_lineEditLoggerSerial->text();
    page.product = m_ui->m_lineEditLoggerProduct->text();
    page.description = m_ui->m_lineEditLoggerDescription->text();
    page.checked = PageChannelFlags();
    if (m_ui->m_radioButtonHardwareTest->isChecked())
        page.checked |= ConfigFlag::kHardwareTest;
    // The start, stop and display choices, read as the page read and the
    // template take them; a blank record keeps only the bits that are on.
    const auto choices = std::make_unique<LoggerRecord>();
    ReadProgramChoices(*choices);
    page.checked |= choices->flags;
    page.startAt = choices->startAt;
    page.stopAt = choices->stopAt;
    page.startWait = choices->startWait;
    page.allowRead = m_ui->m_checkBoxLoggerAllowRead->isChecked();
    page.allowWrite = m_ui->m_checkBoxLoggerAllowWrite->isChecked();
    return page;
}

void MainWindow::WarnProgramRefused(int text, const QString &serial)
{
    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.text = m_app->languageTable->Text(text).arg(serial);
    message.buttons = QMessageBox::Ok;
    m_prompts->Ask(message);
}

std::optional<MainWindow::PreparedProgram> MainWindow::PrepareProgramming(int row)
{
    std::unique_ptr<LoggerRecord> record = RecordCopy(row);
    if (!record)
        return std::nullopt;
    const ProgramPage page = ProgramPageInput();

    if ((page.checked & ConfigFlag::kStartAtTime)
        && !(m_app->clock().addSecs(kMinStartLeadSeconds) < page.startAt)) {
        WarnProgramRefused(kTextStartTimePassed, record->serialNumber);
        emit setStartAndEndTime(true);
        return std::nullopt;
    }
    record->maxTrips = m_ui->m_lineEditLoggerMaxTrip->text().toInt(nullptr, kDecimal);
    if (record->tripCount >= record->maxTrips && record->maxTrips != kUnlimitedTrips) {
        WarnProgramRefused(kTextNoTripsLeft, record->serialNumber);
        return std::nullopt;
    }

    EncoderSettings settings;
    settings.timeZoneHours = m_app->settings.timeZone;
    settings.timeZoneDaylight = m_app->settings.timeZoneDaylight;
    settings.celsius = m_app->settings.celsius != 0;
    const qint32 entered = m_app->EnteredPasswordFor(record->portName);
    const EncodedConfig encoded =
        ConfigEncoder::Encode({*record, page, settings, quint32(entered), m_app->CurrentUserStamp()});
    encoded.ApplyTo(*record);
    record->sampleCount = 0;
    PreparedProgram prepared;
    prepared.loggerOrder = ProgrammingFollowUp::LoggerOrder(record->imageToProgram, record->firmwareVersion);
    prepared.record = std::move(record);
    return prepared;
}

MainWindow::ProgramQueued MainWindow::QueueProgramming(int row, const std::optional<ProgrammingFollowUp::Image> &erased)
{
    std::optional<PreparedProgram> prepared = PrepareProgramming(row);
    if (!prepared)
        return {};
    return CommitProgramming(row, *prepared, erased);
}

MainWindow::ProgramQueued MainWindow::CommitProgramming(int row, PreparedProgram &prepared,
                                                        const std::optional<ProgrammingFollowUp::Image> &erased)
{
    LoggerRecord &record = *prepared.record;
    if (!m_pageLocked)
        m_fillingPage = false;

    if (record.rawImageFile) {
        {
            const auto locked = m_app->loggers.Lock();
            if (row >= locked->size())
                return {};
            (*locked)[row] = record;
        }
        ProgramUsbModel(record);
        return {};
    }

    // The memory writes are computed against what the logger holds: its
    // configuration as read, or erased memory after a factory reset.
    ProgramQueued queued;
    queued.before = erased.value_or(record.imageRead);
    record.imageProgrammed = record.imageToProgram;
    const auto locked = m_app->loggers.Lock();
    LoggerRecord *live = locked.RecordAtRow(row);
    if (!live || live->portName != record.portName || !live->link)
        return {};
    // Fields the link thread wrote meanwhile (a configuration read) give way
    // to the programmed ones, as the copy is assigned back whole.
    *live = record;
    CComm *link = live->link;
    if (record.statusWord & LoggerStatus::kSendCommand0A)
        link->QueueCommandByte(CComm::kCmdPrepare, 0);
    m_app->WriteChangedBytes(queued.before.data(), prepared.loggerOrder.data(),
                             ProgrammingFollowUp::kFirstProgrammedByte, kConfigImageBytes, row, false);
    link->QueueCommandByte(CComm::kCmdCommit, 0);
    link->QueueCommand(CComm::kCmdEnd);
    m_clockVerified = false;
    m_clockCheckArmed = true;
    queued.frames = link->QueueCommandLong(CComm::kCmdClock, quint32(m_app->LoggerClockNow()));
    if (record.firmwareVersion < ConfigImage::kFirstNewLayoutFirmware) {
        link->QueueCommand(CComm::kCmdWake);
        queued.frames = link->QueueCommand(CComm::kCmdEnd);
    }
    return queued;
}

void MainWindow::ProgramUsbModel(const LoggerRecord &record)
{
    QProgressBar *bar = m_ui->m_progressBarWrite;
    bar->setMaximum(kUsbProgressMaximum);
    bar->setValue(kUsbProgressHalf);
    const bool written = m_app->msd->ProgramLogger(record);
    bar->setValue(kUsbProgressMaximum);
    if (written) {
        bar->setStyleSheet(QString());
        m_programRetries = 0;
        return;
    }
    // Tried again from the event loop (program() is queued), never from
    // here.
    if (++m_programRetries <= kMaxUsbRetries) {
        emit program();
        return;
    }
    m_programRetries = 0;
    m_programFailed = true;
}

void MainWindow::ResendUsbProgramming(int row)
{
    // The configuration the first attempt encoded, written again: the page
    // now shows another logger.
    const std::unique_ptr<LoggerRecord> record = RecordCopy(row);
    if (record && record->rawImageFile)
        ProgramUsbModel(*record);
}

void MainWindow::EraseAndProgram(int row)
{
    // An erased logger holds no configuration this program can read: the
    // erase is sent only when the programming that follows it can be done.
    if (!m_app->CanConfigure())
        return;
    std::optional<PreparedProgram> prepared = PrepareProgramming(row);
    if (!prepared)
        return;
    {
        const auto locked = m_app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(row);
        if (!record || !record->link || record->portName != prepared->record->portName)
            return;
        CComm *link = record->link;
        link->QueueCommand(CComm::kCmdWake);
        link->QueueCommandByte(CComm::kCmdCommit, kEraseArgument);
        for (int i = 0; i < kWakesAfterErase; ++i)
            link->QueueCommand(CComm::kCmdWake);
    }
    ProgrammingFollowUp::Image erased;
    erased.fill(kErasedByte);
    m_programRetries = 0;
    m_programTarget = ProgramTargetOf(*prepared->record);
    const ProgramQueued queued = CommitProgramming(row, *prepared, erased);
    if (queued.frames > 0)
        FollowProgramming(row, queued.frames, queued.before);
}
