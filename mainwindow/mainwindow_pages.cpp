// The window's named methods that the pages hold the work of.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "programming/loggerpage.h"
#include "useradmin/userstab.h"
#include "views/viewspanel.h"

void MainWindow::Audit(const QString &message)
{
    m_usersTab->Audit(message);
}

void MainWindow::on_m_lineEditComment_editingFinished()
{
    Audit(QStringLiteral("Comment: ") + m_ui->m_lineEditComment->text());
}

QWidget *MainWindow::GraphWidget() const
{
    return m_views->GraphWidget();
}

QWidget *MainWindow::HistogramWidget() const
{
    return m_views->HistogramWidget();
}

void MainWindow::ShowLogger()
{
    m_loggerPage->ShowLogger();
}

void MainWindow::ShowLoggerHeader()
{
    m_loggerPage->ShowLoggerHeader();
}

void MainWindow::UpdateSensorWidgets()
{
    m_loggerPage->UpdateSensorWidgets();
}

void MainWindow::UpdateProgramPanel()
{
    m_loggerPage->UpdateProgramPanel();
}

bool MainWindow::CheckTemplateCompatible()
{
    return m_loggerPage->CheckTemplateCompatible();
}

void MainWindow::on_m_radioButtonPrgStartAt_clicked(bool checked)
{
    m_loggerPage->StartAtClicked(checked);
}

void MainWindow::on_m_dateTimeEditPrgStartWait_editingFinished()
{
    m_loggerPage->StartWaitFinished();
}

void MainWindow::on_m_actionSaveProgramTemplate_triggered()
{
    m_loggerPage->SaveTemplate();
}

void MainWindow::on_m_actionLoadTemplateProgram_triggered()
{
    m_loggerPage->LoadTemplate();
}

void MainWindow::on_m_actionLock_triggered()
{
    m_loggerPage->ToggleLock();
}
