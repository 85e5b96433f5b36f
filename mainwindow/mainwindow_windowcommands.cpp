#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "settings/cabout.h"
#include "settings/cupdate.h"
#include "useradmin/cuseradmin.h"

namespace {
const char *const kUserAdminTabTitle = "User/Admin";
} // namespace

void MainWindow::on_m_actionAbout_triggered()
{
    CAbout about(this);
    m_prompts->Run(about);
}

void MainWindow::on_m_actionOptions_triggered()
{
    RunSettingsDialog();
    {
        // A logger whose password was not given must not show its readings
        // through a rebuild the dialog asked for.
        const auto locked = m_app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(m_app->currentLogger.load());
        if (record != nullptr && record->held.passwordWord != 0 && !record->passwordAccepted)
            m_rebuildViews = false;
    }
    ShowLogger();
    UpdateActions();
    // The page is held once: adding it again moves its tab to the end.
    QTabWidget *tabs = m_ui->m_tabWidget;
    const int index = tabs->indexOf(m_ui->m_tabUserAdmin);
    if (index >= 0)
        tabs->removeTab(index);
    tabs->addTab(m_ui->m_tabUserAdmin, tr(kUserAdminTabTitle));
}

CUpdate *MainWindow::StartUpdateCheck(bool shown)
{
    CUpdate::Server server;
    server.host = m_app->admin.updateHost;
    server.port = m_app->admin.updatePort;
    server.user = m_app->admin.updateUser;
    server.password = m_app->admin.updatePassword;
    server.publicKeyHex = m_app->admin.updatePublicKey;
    // Closing the dialog does not end the check; a check that has ended
    // goes once its dialog is closed too (with its folder, unless the
    // updater it started runs from there).
    auto *update = new CUpdate(this, server);
    connect(update, &CUpdate::CheckEnded, this, [this, update] { DropEndedUpdate(update); });
    connect(update, &QDialog::finished, this, [this, update] { DropEndedUpdate(update); });
    update->askUpgrade = [this] {
        WindowPrompts::Message question;
        question.icon = QMessageBox::Question;
        question.text = tr("New update available.");
        question.informativeText = tr("Do you want to start upgrade?");
        question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Cancel;
        return m_prompts->Ask(question) == QMessageBox::Ok;
    };
    update->showMessage = [this](const QString &text) {
        WindowPrompts::Message message;
        message.icon = QMessageBox::Warning;
        message.text = text;
        m_prompts->Ask(message);
    };
    update->isAdministrator = [this] { return m_app->userAdmin->CanAdminister(); };
    if (shown)
        update->show();
    update->StartCheck(ProductTitle::ProductName(), ProductTitle::Version(), ProductTitle::BuildDate());
    return update;
}

void MainWindow::DropEndedUpdate(CUpdate *update)
{
    if (!update->HasEnded() || update->isVisible())
        return;
    if (m_update == update)
        m_update = nullptr;
    // It may be the one whose signal brought us here.
    update->deleteLater();
}

void MainWindow::on_m_actionCheckForUpdate_triggered()
{
    // One check at a time: a second request shows the one that runs, the
    // silent one of the start included.
    if (m_update && !m_update->HasEnded()) {
        m_update->show();
        m_update->raise();
        m_update->activateWindow();
        return;
    }
    // One that has ended but still shows its lines makes way.
    if (m_update) {
        m_update->hide();
        DropEndedUpdate(m_update);
    }
    m_update = StartUpdateCheck(true);
}
