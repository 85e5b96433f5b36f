// The Program command as the window offers it: the action, the button and
// the calls tests and the factory reset make, forwarded to the command.

#include "mainwindow/mainwindow.h"

void MainWindow::on_m_pushButtonProgram_clicked()
{
    on_m_actionProgram_triggered();
}

void MainWindow::on_m_actionProgram_triggered()
{
    m_programming->Trigger();
}

int MainWindow::ProgramLogger(int row)
{
    return m_programming->ProgramLogger(row);
}

void MainWindow::FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before)
{
    m_programming->FollowProgramming(row, queued, before);
}
