// The window's two polling timers in their least form: the tab states after
// a change of selection, the logout service and the status bar's account of
// what the links wait for. The view rebuild, the automatic steps and the
// programming follow-up extend them.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/linkwaitstatus.h"
#include "useradmin/cuseradmin.h"

void MainWindow::Timer()
{
    const int row = TickRow();
    const int count = m_app->loggers.Count();

    if (TakeRequest(m_rebuildViews)) {
        if (row >= 0) {
            EnableViewTabs(row);
            RebuildViews(row);
            return;
        }
        if (!m_pageLocked) {
            if (count == 0) {
                // indexOf is -1 when the Home tab was removed: nothing changes.
                if (m_ui->m_tabWidget->indexOf(m_ui->m_tabHome) != -1)
                    m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabHome);
                for (QWidget *page : {m_ui->m_tabLogger, m_ui->m_tabGraph, m_ui->m_tabHistogram,
                                      m_ui->m_tabTable, m_ui->m_tabSummary})
                    EnableTab(page, false);
            } else {
                m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabLogger);
            }
        }
    }
    if (TakeRequest(m_refreshSensors))
        UpdateSensorWidgets();
    // The template's warning waits while a box is open, as every box this
    // timer opens by itself does.
    if (!BoxOpen() && TakeRequest(m_checkTemplate))
        CheckTemplateCompatible();
    RunTimerSteps();
}

int MainWindow::TickRow() const
{
    const int row = CurrentLoggerRow();
    return row < m_app->loggers.Count() ? row : -1;
}

void MainWindow::EnableViewTabs(int row)
{
    const CUserAdmin &users = *m_app->userAdmin;
    bool fromFile = false;
    {
        const auto locked = m_app->loggers.Lock();
        if (const LoggerRecord *record = locked.RecordAtRow(row))
            fromFile = record->fromFile;
    }
    EnableTab(m_ui->m_tabLogger, m_app->selectedLoggers.size() <= 1);
    const bool views = users.CanDownload() || (users.CanView() && fromFile);
    for (QWidget *page : {m_ui->m_tabGraph, m_ui->m_tabHistogram, m_ui->m_tabTable, m_ui->m_tabSummary})
        EnableTab(page, views);
    if (m_ui->m_tabWidget->currentIndex() == 0) {
        if (views)
            m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabGraph);
        else if (users.CanConfigure())
            m_ui->m_tabWidget->setCurrentWidget(m_ui->m_tabLogger);
    }
}

void MainWindow::EnableTab(QWidget *page, bool enabled)
{
    const int index = m_ui->m_tabWidget->indexOf(page);
    if (index != -1)
        m_ui->m_tabWidget->setTabEnabled(index, enabled);
}

void MainWindow::Timer100ms()
{
    RunFollowUpSteps();
    ServiceLogout();
    ShowPendingWarnings();
    m_linkWaits->Show(CurrentLoggerRow());
}
