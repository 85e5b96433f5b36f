// The Program command as the window offers it: the action, the button and
// the calls tests and the factory reset make, forwarded to the command; and
// the Logger page's widgets read into the command's input.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/configencoder.h"

#include <memory>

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
