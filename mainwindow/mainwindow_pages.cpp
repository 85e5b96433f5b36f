// The window's named methods that the pages hold the work of.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "useradmin/userstab.h"
#include "views/viewspanel.h"

void MainWindow::FillUserList()
{
    m_usersTab->FillUserList();
}

void MainWindow::ShowSelectedUser()
{
    m_usersTab->ShowSelectedUser();
}

bool MainWindow::StoreSelectedUser()
{
    return m_usersTab->StoreSelectedUser();
}

void MainWindow::Audit(const QString &message)
{
    m_usersTab->Audit(message);
}

void MainWindow::ShowAuditOfDate(const QDate &date)
{
    m_usersTab->ShowAuditOfDate(date);
}

void MainWindow::on_m_lineEditComment_editingFinished()
{
    Audit(QStringLiteral("Comment: ") + m_ui->m_lineEditComment->text());
}

void MainWindow::RefreshTableViews(const QList<int> &rows)
{
    m_views->RefreshTableViews(rows);
}

void MainWindow::RefreshSummary()
{
    m_views->RefreshSummary();
}

QWidget *MainWindow::GraphWidget() const
{
    return m_views->GraphWidget();
}

QWidget *MainWindow::HistogramWidget() const
{
    return m_views->HistogramWidget();
}
