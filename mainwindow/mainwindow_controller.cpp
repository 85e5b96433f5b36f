// What the controller asks of the window. These are the least forms that keep
// the window consistent with the controller's list and flags; the Logger tab
// fill, the full logger list and the action rules replace them.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "useradmin/cuseradmin.h"

#include "programming/cpass.h"

#include <QMutexLocker>

#include <optional>

int MainWindow::CurrentLoggerRow() const
{
    return m_ui ? m_ui->m_tableWidgetLogger->currentRow() : -1;
}

void MainWindow::ShowLogger()
{
    if (m_pageLocked)
        return;
    m_app->currentLogger = CurrentLoggerRow();
    if (m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
    m_fillingPage = true;
    m_ui->m_textBrowserHelp->setVisible(m_app->settings.showHelp);
    // Factory widgets: the program never offers them.
    for (QWidget *factory : {static_cast<QWidget *>(m_ui->m_labelAdmin),
                             static_cast<QWidget *>(m_ui->m_lineEditLoggerMaxTrip),
                             static_cast<QWidget *>(m_ui->m_radioButtonHardwareTest),
                             static_cast<QWidget *>(m_ui->m_pushButtonFactoryInit),
                             static_cast<QWidget *>(m_ui->m_pushButtonLoggerReadTime),
                             static_cast<QWidget *>(m_ui->m_pushButtonLoggerSyncTime),
                             static_cast<QWidget *>(m_ui->m_pushButtonPrgStartNow)})
        factory->hide();
    m_ui->m_lineEditLoggerSerial->setReadOnly(true);
    m_ui->m_lineEditLoggerProduct->setReadOnly(true);
    m_ui->m_lineEditLoggerRange->setReadOnly(true);
    m_ui->m_lineEditLoggerNbTrip->setReadOnly(m_app->currentLogger != -1);
    ShowLoggerHeader();
    m_fillingPage = false;
}

void MainWindow::ShowLoggerHeader()
{
    if (m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
    m_fillingPage = true;
    const int row = CurrentLoggerRow();
    m_app->currentLogger = row;
    LoggerRecord record;
    bool found = false;
    {
        QMutexLocker lock(&m_app->loggersLock);
        if (const LoggerRecord *current = m_app->RecordAtRow(row)) {
            record = *current;
            found = true;
        }
    }
    if (found) {
        m_ui->m_labelFirmwareVersion->setText(record.firmwareText);
        m_ui->m_lineEditLoggerSerial->setText(record.serialNumber);
        m_ui->m_lineEditLoggerProduct->setText(record.productCode);
        m_ui->m_lineEditLoggerDescription->setText(record.description);
        m_ui->m_lineEditLoggerNbTrip->setText(QString::number(record.tripCount));
    }
    m_fillingPage = false;
}

void MainWindow::UpdateProgramPanel()
{
    if (m_pageLocked)
        return;
    if (m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
    m_fillingProgramPanel = true;
    m_fillingProgramPanel = false;
}

void MainWindow::UpdateSensorWidgets()
{
    if (m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
}

ControllerWindow::PasswordAnswer MainWindow::AskLoggerPassword(const QString &port, quint32 passwordWord)
{
    CMainApp *app = m_app.get();
    CPass dialog(passwordWord, [app, port]() -> std::optional<quint32> {
        QMutexLocker lock(&app->loggersLock);
        const LoggerRecord *record = app->FindByPort(port);
        return record ? std::optional<quint32>(record->passwordWord) : std::nullopt;
    }, this);
    m_prompts->Run(dialog);
    return dialog.Answer();
}

void MainWindow::ShowInformation(const QString &text)
{
    WindowPrompts::Message message;
    message.icon = QMessageBox::Information;
    message.title = ProductTitle::WindowTitle();
    message.text = text;
    m_prompts->Ask(message);
}
