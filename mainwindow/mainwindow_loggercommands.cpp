// Commands on the logger of the current row: download, read again,
// disconnect, and the start time of the readings shown. They queue frames
// on the record's own link or set a flag in the record; the link thread and
// the timers do the rest.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/heldrecord.h"
#include "link/ccomm.h"
#include "link/linkhost.h"
#include "mainwindow/cstarttime.h"

namespace {
constexpr const char *kDownloadedAudit = "Downloaded logger: ";
}

void MainWindow::on_m_actionDownload_triggered()
{
    const int row = CurrentLoggerRow();
    QString serial;
    {
        const auto locked = m_app->loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(row);
        if (!record)
            return;
        // The USB logger's image already holds every reading; a data file
        // has nothing to download.
        if (!record->rawImageFile) {
            CComm *link = record->link;
            if (!link)
                return;
            // Tried again: running, until it fails anew.
            record->downloadFailed = false;
            // Queued under the lock, so that a read that finds another
            // logger in the cradle either comes first and the record is not
            // found, or comes later and drops these frames. The link makes
            // sure of the logger before the download goes.
            link->QueueWokenCommand(CComm::kCmdDownload);
        }
        serial = record->serialNumber;
    }
    if (m_app->LoggedIn())
        Audit(QLatin1String(kDownloadedAudit) + serial);
}

void MainWindow::on_m_tableWidgetLogger_doubleClicked(const QModelIndex &index)
{
    Q_UNUSED(index);
    NoteUserActivity();
    if (m_buildingList)
        return;
    CComm *link = nullptr;
    {
        const auto locked = m_app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(CurrentLoggerRow());
        if (!record || record->fromFile || !record->link)
            return;
        link = record->link;
    }
    link->QueueWokenCommand(CComm::kCmdEnd);
    m_rebuildViews = false;
}

void MainWindow::on_m_actionDisconnect_Logger_triggered()
{
    // The row the user sees as current, which may differ from the record the
    // Logger page last showed while its refresh is pending.
    const auto locked = m_app->loggers.Lock();
    if (LoggerRecord *record = locked.RecordAtRow(CurrentLoggerRow()))
        record->disconnected = true;
}

void MainWindow::on_m_actionChangeStartDateTime_triggered()
{
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_app->loggers, CurrentLoggerRow());
    if (!held)
        return;
    QDateTime start;
    {
        const auto locked = m_app->loggers.Lock();
        start = locked.ReadingsAtRow(held->row)->startTime;
    }
    CStartTime dialog(this, start, m_app->settings.dateFormat);
    m_prompts->Run(dialog);
    if (!dialog.m_applied)
        return;
    // The readings move as a whole, so that a data file saved afterwards
    // keeps the start too.
    const auto moveReadings = [&dialog](LoggerRecord &found) {
        LinkHost::MoveReadings(found.readings, dialog.m_newStartTime);
    };
    if (!m_app->loggers.Edit(FindHeld(*held), moveReadings))
        return;
    m_rebuildViews = true;
}

int MainWindow::FindHeld(const HeldRecord &held)
{
    return held.FindAgain(m_app->loggers, [this](const QString &text) { Warn(text); });
}
