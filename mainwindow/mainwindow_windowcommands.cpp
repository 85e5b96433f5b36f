#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "settings/cabout.h"
#include "settings/cupdate.h"

#include <QMutexLocker>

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
        QMutexLocker lock(&m_app->loggersLock);
        const LoggerRecord *record = m_app->RecordAtRow(m_app->currentLogger.load());
        if (record != nullptr && record->passwordWord != 0 && !record->passwordAccepted)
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

void MainWindow::on_m_actionCheckForUpdate_triggered()
{
    auto *update = new CUpdate(this);
    update->setAttribute(Qt::WA_DeleteOnClose);
    update->show();
    update->StartCheck(ProductTitle::ProductName(), ProductTitle::Version(), ProductTitle::BuildDate());
}
