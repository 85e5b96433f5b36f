// The steps of the 10 ms main loop after the tab states: the view rebuild,
// the automatic steps after the automatic download, the send-report dialog,
// the description counter of a production run and the factory reset of a
// corrupted logger.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/heldrecord.h"
#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "mainwindow/autosteps.h"
#include "mainwindow/mainloop.h"
#include "mainwindow/producttitle.h"
#include "platform/pdfviewer.h"
#include "reports/cprint.h"
#include "useradmin/cuseradmin.h"
#include "views/viewspanel.h"

#include <QTableWidget>

#include <memory>

namespace {

constexpr const char *kCorruptedQuestion =
    "This Data Logger's memory is corrupted.\nWould you like to reset to factory?";
constexpr const char *kEraseQuestion =
    "Proceed with caution, it will erase the data logger completely.\nNo data will be recovered "
    "after this step.\nWould you like to reset to factory?";

} // namespace

void MainWindow::RebuildViews(int row)
{
    // Graph and histogram first, then the data table, which stores the
    // statistics the summary and the next rebuild read.
    if (row >= 0)
        m_views->RebuildPlots(row);
    m_views->RefreshTableViews(m_app->selectedLoggers);
    m_views->RefreshSummary();
    {
        const auto locked = m_app->loggers.Lock();
        if (LoggerRecord *record = locked.RecordAtRow(row))
            MainLoop::ViewsRebuilt(*record);
    }
    UpdateProgramPanel();
}

void MainWindow::RunTimerSteps()
{
    // Each step that needs the row takes it when it starts: the boxes and
    // dialogs of the steps before it run the event loop, in which a logger
    // may leave the list and the rows move. The steps that open a box or a
    // dialog wait while one is open, and run once it has closed.
    const bool boxOpen = BoxOpen();
    if (const int row = TickRow(); row >= 0) {
        {
            const auto locked = m_app->loggers.Lock();
            if (LoggerRecord *record = locked.RecordAtRow(row))
                if (record->viewCountdown != 0)
                    --record->viewCountdown;
        }
        if (!boxOpen)
            RunAutoSteps(row);
    }
    if (!boxOpen && TakeRequest(m_showReportDialog))
        RunReportDialog();
    if (TakeRequest(m_nextDescription) && m_pageLocked && m_app->settings.lockDescription)
        m_ui->m_lineEditLoggerDescription->setText(
            MainLoop::NextDescription(m_ui->m_lineEditLoggerDescription->text()));
    // A read that finds a corrupted logger while another programming is
    // followed, or while a box is open (a press of Program asking its
    // questions, the box of a programming the link stopped), is offered its
    // reset once that programming has ended and that box is closed: one
    // question at a time, each once.
    if (!m_transferRunning && !boxOpen && TakeRequest(m_memoryCorrupted)) {
        if (const int row = TickRow(); row >= 0)
            OfferFactoryReset(row);
    }
}

void MainWindow::RunAutoSteps(int row)
{
    if (!m_autoSteps) {
        AutoSteps::Hooks hooks;
        hooks.startDownload = [this] { on_m_actionDownload_triggered(); };
        hooks.startEmail = [this](int emailRow) { m_app->StartEmailJob(emailRow); };
        hooks.writePdf = [this](const QString &path, const LoggerRecord::Readings &recording) {
            return MakePrint()->SavePdf(path, &recording);
        };
        hooks.openPdf = [](const QString &path) { PdfViewer::OpenFileInViewer(path); };
        // The shown data table: the steps run for the row whose views were
        // just rebuilt, and ask nothing before they write.
        hooks.exportInput = [this] { return CurrentExport(); };
        m_autoSteps = std::make_unique<AutoSteps>(*m_app, *m_app->fileStore, m_app->settings, Files(),
                                                  std::move(hooks));
    }
    const CUserAdmin &users = *m_app->userAdmin;
    if (m_autoSteps->Run(row, {users.CanDownload(), users.CanConfigure()}, m_startSettingsOpen).rebuildViews)
        m_rebuildViews = true;
}

void MainWindow::Warn(const QString &text)
{
    m_prompts->ShowBox(QMessageBox::Warning, text);
}

int MainWindow::CorruptedLoggerRow(int currentRow) const
{
    // The flag names no logger: the one whose last configuration read fails
    // the identity checks is meant, the current one first. A programming
    // under way replaces that read: its read-back tells.
    const auto locked = m_app->loggers.Lock();
    auto corrupted = [&locked](int row) {
        const LoggerRecord *record = locked.RecordAtRow(row);
        if (!record || record->fromFile || record->usbModel || !record->link
            || record->programming != LoggerRecord::Programming::None || record->configReads == 0
            || record->firmwareVersion < ConfigImage::kFirstNewLayoutFirmware)
            return false;
        auto copy = std::make_unique<LoggerRecord>(*record);
        return CGestionSerie::IdentityCorrupted(*copy);
    };
    if (corrupted(currentRow))
        return currentRow;
    for (int row = 0; row < locked->size(); ++row)
        if (corrupted(row))
            return row;
    return -1;
}

void MainWindow::OfferFactoryReset(int currentRow)
{
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_app->loggers, CorruptedLoggerRow(currentRow));
    if (!held)
        return;
    // A reset that cannot leave a working logger is refused before any
    // question; a logger this program erased needs no second erase.
    const ProgrammingCommand::FactoryReset plan = m_programming->PlanFactoryReset(held->row);
    if (plan == ProgrammingCommand::FactoryReset::Refused)
        return;
    // A logger this program erased may be the one read: whether it is, the
    // mend's own question, is all there is to decide.
    if (plan == ProgrammingCommand::FactoryReset::Mend) {
        m_programming->MendErasedLogger(held->row);
        return;
    }
    // The questions name the logger, which need not be the current row.
    const QString who = LoggerName::Capitalised(held->logger.Logger()) + QLatin1String("\n\n");
    WindowPrompts::Message message;
    message.icon = QMessageBox::Question;
    message.title = ProductTitle::WindowTitle();
    message.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    message.defaultButton = QMessageBox::Ok;
    for (const char *question : {kCorruptedQuestion, kEraseQuestion}) {
        message.text = who + tr(question);
        if (m_prompts->Ask(message) != QMessageBox::Ok)
            return;
        // Gone, the logger is named below; a programming of it that began
        // while the box was open answers for itself.
        const int row = held->FindAgain(m_app->loggers, nullptr);
        if (row < 0)
            break;
        if (CorruptedLoggerRow(row) != row)
            return;
    }

    const int row = FindHeld(*held);
    if (row < 0)
        return;
    // The Logger tab shows the logger it is about to program, with the
    // factory configuration the reset writes.
    if (CurrentLoggerRow() != row)
        SelectLoggerRow(row);
    m_programming->EraseAndProgram(row);
}

void MainWindow::on_m_tabWidget_currentChanged(int index)
{
    m_app->userAdmin->ResetLogoutCountdown();
    // By page, not position: the Home tab may be absent.
    if (m_ui->m_tabWidget->widget(index) == m_ui->m_tabLogger)
        UpdateSensorWidgets();
    if (m_ui->m_tabWidget->widget(index) == m_ui->m_tabSummary)
        m_views->RefreshSummary();
}
