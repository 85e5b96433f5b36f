// The steps of the 25 ms follow-up timer: the help page of the field under
// the mouse, the programming transfer with its clock check and read-back
// verification, and the warnings other parts raised.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "link/configimage.h"
#include "mainwindow/autosteps.h"
#include "mainwindow/producttitle.h"
#include "programming/chelp.h"
#include "useradmin/cuseradmin.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

constexpr const char *kProgramFailedWarning =
    "Warning!\n\nProgram unsuccessful reconnect logger and try again.";
constexpr const char *kMemoryNotInitialisedWarning =
    "Internal Memory not Initialized...\nUse Init Admin to set the logger.\n";
constexpr const char *kProductionLogWarning =
    "Warning!\n\nThe production log could not be written in\n%1";
constexpr const char *kConfigureAudit = "Configure: ";
constexpr const char *kProgressClockFormat = "hh:mm:ss dd/MM/yyyy";
constexpr const char *kProgressPercent = " %p%";
// The record being programmed, while it is still in the list with its link;
// found in the list its caller holds locked.
LoggerRecord *TransferRecord(const LoggerStore::Locked &locked, int row, const QString &port)
{
    LoggerRecord *record = locked.RecordAtRow(row);
    if (!record || !record->link || record->disconnected || record->portName != port)
        return nullptr;
    return record;
}

} // namespace

void MainWindow::RunFollowUpSteps()
{
    ShowFieldHelp();
    if (TakeRequest(m_refreshAdminInfo))
        m_app->userAdmin->ResetLogoutCountdown();
    if (m_transferRunning)
        FollowTransfer();
    else
        m_followingTransfer = false;
}

void MainWindow::ShowFieldHelp()
{
    if (!m_app->settings.showHelp || !m_help)
        return;
    // Every field is tested: the last one under the mouse decides.
    for (const auto &[widget, topic] : m_helpFields) {
        if (widget->underMouse())
            m_help->ShowHelp(topic);
    }
}

std::optional<ProgrammingFollowUp::Inputs> MainWindow::TransferInputs() const
{
    ProgrammingFollowUp::Inputs in;
    const auto locked = m_app->loggers.Lock();
    const LoggerRecord *record = TransferRecord(locked, m_transferRow, m_transferPort);
    if (!record)
        return std::nullopt;
    in.queueLength = record->link->QueueLength();
    in.clockVerified = m_clockVerified;
    in.configReads = record->configReads;
    in.imageMatches = m_transferBytes.Kept(record->imageRead);
    return in;
}

void MainWindow::FollowTransfer()
{
    if (!m_followingTransfer) {
        // A transfer the Program action has just queued.
        m_followingTransfer = true;
        {
            const auto locked = m_app->loggers.Lock();
            const LoggerRecord *record = locked.RecordAtRow(m_transferRow);
            m_transferPort = record ? record->portName : QString();
            if (record && m_programRetries == 0) {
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
        if (m_programRetries == 0)
            m_followUp.StartSeries();
        else
            m_followUp.StartAttempt();
    }
    const std::optional<ProgrammingFollowUp::Inputs> inputs = TransferInputs();
    QProgressBar *bar = m_ui->m_progressBarWrite;
    if (!inputs) {
        // Unplugged while programming: the rows may now hold another logger.
        EndTransfer();
        m_programRetries = 0;
        m_programFailed = true;
        return;
    }
    const ProgrammingFollowUp::Inputs &in = *inputs;
    using Action = ProgrammingFollowUp::Action;
    switch (m_followUp.Tick(in)) {
    case Action::None:
        break;
    case Action::Progress:
        bar->setValue(qMax(bar->maximum() - in.queueLength, 0));
        break;
    case Action::QueueClock: {
        const auto locked = m_app->loggers.Lock();
        if (LoggerRecord *record = TransferRecord(locked, m_transferRow, m_transferPort)) {
            m_clockVerified = false;
            m_clockCheckArmed = true;
            record->link->QueueCommandLong(CComm::kCmdClock, quint32(m_app->LoggerClockNow()));
        }
        bar->setValue(bar->maximum() - 1);
        break;
    }
    case Action::QueueReadBack: {
        const auto locked = m_app->loggers.Lock();
        if (LoggerRecord *record = TransferRecord(locked, m_transferRow, m_transferPort))
            record->link->QueueCommand(CComm::kCmdEnd);
        bar->setValue(bar->maximum() - 1);
        break;
    }
    case Action::Success: {
        QDateTime clock;
        {
            const auto locked = m_app->loggers.Lock();
            if (const LoggerRecord *record = TransferRecord(locked, m_transferRow, m_transferPort))
                clock = record->loggerClock;
        }
        EndTransfer();
        m_programRetries = 0;
        bar->setValue(bar->maximum());
        bar->setStyleSheet(QString());
        bar->setFormat(clock.toString(QLatin1String(kProgressClockFormat)) + QLatin1String(kProgressPercent));
        // The log names the logger that was programmed, whatever is selected now.
        if (!m_app->AppendProgramSummary(m_transferPort))
            Warn(AutoSteps::FailedText(m_app->settings.defaultPath));
        UpdateActions();
        break;
    }
    case Action::Retry: {
        m_programRetries = m_followUp.Retries();
        NoteRetry();
        const int queued = RequeueProgramming(m_transferRow);
        if (queued == 0) {
            EndTransfer();
            m_programRetries = 0;
            m_programFailed = true;
            break;
        }
        m_followUp.StartAttempt();
        bar->setMaximum(queued);
        bar->setValue(0);
        break;
    }
    case Action::GiveUp:
        EndTransfer();
        m_programRetries = 0;
        m_programFailed = true;
        break;
    }
}

void MainWindow::FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before)
{
    SetWriteProgress(queued, 0);
    m_transferBase = before;
    m_transferRow = row;
    // A new transfer: the next tick starts following it afresh, also when
    // an earlier one was still followed.
    m_followingTransfer = false;
    m_transferRunning = true;
}

void MainWindow::EndTransfer()
{
    m_transferRunning = false;
    m_followingTransfer = false;
}

void MainWindow::NoteRetry()
{
    // Every attempt leaves its trace as the user's own press does: the
    // audit line and, in a production run, the production-log line.
    std::unique_ptr<LoggerRecord> record;
    {
        const auto locked = m_app->loggers.Lock();
        if (const LoggerRecord *live = TransferRecord(locked, m_transferRow, m_transferPort))
            record = std::make_unique<LoggerRecord>(*live);
    }
    if (!record)
        return;
    if (m_app->LoggedIn())
        Audit(QLatin1String(kConfigureAudit) + record->serialNumber);
    if (m_pageLocked)
        LogProductionLine(*record);
}

int MainWindow::RequeueProgramming(int row)
{
    // The same changes again, on the logger that was being programmed: only
    // the changed bytes the logger did not keep are written.
    const auto locked = m_app->loggers.Lock();
    LoggerRecord *record = TransferRecord(locked, row, m_transferPort);
    if (!record)
        return 0;
    CComm *link = record->link;
    const bool oldLayout = record->firmwareVersion < ConfigImage::kFirstNewLayoutFirmware;
    if (record->statusWord & LoggerStatus::kSendCommand0A)
        link->QueueCommandByte(CComm::kCmdPrepare, 0);
    const ProgrammingFollowUp::Image kept = record->imageRead;
    const ProgrammingFollowUp::Image wanted = m_transferBytes.RetryImage(kept);
    m_app->WriteChangedBytes(kept.data(), wanted.data(), ProgrammingFollowUp::kFirstProgrammedByte,
                             kConfigImageBytes, row, false);
    link->QueueCommandByte(CComm::kCmdCommit, 0);
    link->QueueCommand(CComm::kCmdEnd);
    m_clockVerified = false;
    m_clockCheckArmed = true;
    int queued = link->QueueCommandLong(CComm::kCmdClock, quint32(m_app->LoggerClockNow()));
    if (oldLayout) {
        link->QueueCommand(CComm::kCmdWake);
        queued = link->QueueCommand(CComm::kCmdEnd);
    }
    record->imageProgrammed = record->imageToProgram;
    return queued;
}

void MainWindow::ShowPendingWarnings()
{
    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.buttons = QMessageBox::Ok;
    if (TakeRequest(m_programFailed)) {
        message.text = tr(kProgramFailedWarning);
        m_prompts->Ask(message);
    }
    if (TakeRequest(m_memoryNotInitialised)) {
        message.text = tr(kMemoryNotInitialisedWarning);
        m_prompts->Ask(message);
    }
    if (std::exchange(m_productionLogFailed, false)) {
        // The folder the day's log goes in, as the log's path names it.
        const QString log = CFileStore::ProductionLogPath(m_app->admin.prodPath, QDate::currentDate());
        message.text = tr(kProductionLogWarning).arg(QDir::toNativeSeparators(QFileInfo(log).absolutePath()));
        m_prompts->Ask(message);
    }
}
