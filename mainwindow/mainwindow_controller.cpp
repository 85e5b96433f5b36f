// What the controller asks of the window. These are the least forms that keep
// the window consistent with the controller's list and flags; the Logger tab
// fill, the full logger list and the action rules replace them.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "useradmin/cuseradmin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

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

ControllerWindow::PasswordAnswer MainWindow::AskLoggerPassword(quint32 passwordWord)
{
    // The logger password dialog: OK hands the typed number over, Read and
    // Write go on without it where the logger's word allows that.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CPass"));
    dialog.setWindowTitle(tr("Password... %1 %2").arg(ProductTitle::ProductName(), ProductTitle::Version()));
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("m_lineEditPassword"));
    edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QPushButton *read = buttons->addButton(tr("Read"), QDialogButtonBox::ActionRole);
    QPushButton *write = buttons->addButton(tr("Write"), QDialogButtonBox::ActionRole);
    read->setObjectName(QStringLiteral("m_pushButtonRead"));
    write->setObjectName(QStringLiteral("m_pushButtonWrite"));
    read->setEnabled(passwordWord & PasswordBits::kReadWithout);
    write->setEnabled(passwordWord & PasswordBits::kWriteWithout);
    layout->addWidget(buttons);

    PasswordAnswer answer;
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer.enteredPassword = edit->text().toInt();
        dialog.accept();
    });
    connect(read, &QPushButton::clicked, &dialog, [&] {
        answer.readWithoutPassword = true;
        dialog.accept();
    });
    connect(write, &QPushButton::clicked, &dialog, [&] {
        answer.writeWithoutPassword = true;
        dialog.accept();
    });
    m_prompts->Run(dialog);
    return answer;
}

void MainWindow::ShowInformation(const QString &text)
{
    WindowPrompts::Message message;
    message.icon = QMessageBox::Information;
    message.title = ProductTitle::WindowTitle();
    message.text = text;
    m_prompts->Ask(message);
}
