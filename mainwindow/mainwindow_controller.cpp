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

namespace {

// Bits of a logger's password word that allow reading and writing without
// the password.
constexpr quint32 kReadAllowedBit = 1u << 31;
constexpr quint32 kWriteAllowedBit = 1u << 30;

} // namespace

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

void MainWindow::UpdateActions()
{
    CUserAdmin &users = *m_app->userAdmin;
    if (users.LoggedIn())
        users.ResetLogoutCountdown();
    const bool admin = users.CanAdminister();
    m_ui->m_actionLogout->setVisible(users.LoggedIn());
    m_ui->m_actionLogout->setEnabled(true);
    for (QAction *adminOnly : {m_ui->m_actionBackup, m_ui->m_actionRestore}) {
        adminOnly->setVisible(admin);
        adminOnly->setEnabled(admin);
    }
    m_ui->m_actionOptions->setEnabled(admin);
    m_ui->m_actionSendByEmail->setVisible(false);
    m_ui->m_actionSendByFtp->setVisible(false);
    m_ui->m_plainTextEditInfo->hide();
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

void MainWindow::RefreshLoggerList(bool force)
{
    QStringList names;
    {
        QMutexLocker lock(&m_app->loggersLock);
        for (const LoggerRecord &record : qAsConst(m_app->loggers))
            names << (record.serialNumber.isEmpty() ? record.filePath : record.serialNumber);
    }
    QTableWidget *list = m_ui->m_tableWidgetLogger;
    const bool listChanged = TakeRequest(m_listChanged);
    if (!force && !listChanged && list->rowCount() == names.size())
        return;
    m_buildingList = true;
    const int current = list->currentRow();
    list->setColumnCount(1);
    list->setHorizontalHeaderLabels({tr("Serial #")});
    list->setRowCount(names.size());
    for (int row = 0; row < names.size(); ++row)
        list->setItem(row, 0, new QTableWidgetItem(names.at(row)));
    if (current >= names.size())
        list->setCurrentCell(names.isEmpty() ? -1 : names.size() - 1, 0);
    m_currentRow = list->currentRow();
    m_buildingList = false;
}

void MainWindow::RefreshListAndSelect(int row)
{
    RefreshLoggerList(true);
    SelectLoggerRow(row);
    SelectLogger(row);
}

void MainWindow::SelectLoggerRow(int row)
{
    QTableWidget *list = m_ui->m_tableWidgetLogger;
    if (row < 0 || row >= list->rowCount())
        return;
    m_buildingList = true;
    list->setCurrentCell(row, 0);
    m_currentRow = row;
    m_buildingList = false;
}

void MainWindow::SelectLogger(int row)
{
    m_lastSelectedRow = row;
    m_app->currentLogger = row;
    m_app->selectedLoggers = row >= 0 ? QList<int>{row} : QList<int>{};
    m_fillingPage = false;
    m_rebuildViews = true;
    ShowLogger();
    UpdateActions();
}

void MainWindow::SetWriteProgress(int maximum, int value)
{
    if (maximum != 0)
        m_ui->m_progressBarWrite->setMaximum(maximum);
    m_ui->m_progressBarWrite->setValue(value);
}

void MainWindow::SetGraphProgress(bool visible, int value)
{
    m_ui->m_progressBarGraph->setVisible(visible);
    m_ui->m_progressBarGraph->setValue(value);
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
    read->setEnabled(passwordWord & kReadAllowedBit);
    write->setEnabled(passwordWord & kWriteAllowedBit);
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
