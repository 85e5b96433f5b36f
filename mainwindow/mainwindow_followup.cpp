// The steps of the 25 ms follow-up timer: the help page of the field under
// the mouse, the programming transfer (followed by the Program command),
// and the warnings other parts raised.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "files/cfilestore.h"
#include "mainwindow/producttitle.h"
#include "programming/loggerpage.h"
#include "useradmin/cuseradmin.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr const char *kProgramFailedWarning =
    "Warning!\n\nProgram unsuccessful reconnect logger and try again.";
constexpr const char *kMemoryNotInitialisedWarning =
    "Internal Memory not Initialized...\nUse Init Admin to set the logger.\n";
constexpr const char *kProductionLogWarning =
    "Warning!\n\nThe production log could not be written in\n%1";

} // namespace

void MainWindow::RunFollowUpSteps()
{
    m_loggerPage->ShowFieldHelp();
    if (TakeRequest(m_refreshAdminInfo))
        m_app->userAdmin->ResetLogoutCountdown();
    m_programming->Tick();
}

void MainWindow::ShowPendingWarnings()
{
    // Raised by parts that cannot show a box; each waits while one is open.
    if (BoxOpen())
        return;
    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.buttons = QMessageBox::Ok;
    if (TakeRequest(m_programFailed)) {
        message.text = tr(kProgramFailedWarning);
        m_prompts->Ask(message);
    }
    if (TakeRequest(m_memoryNotInitialised)) {
        message.text = tr(kMemoryNotInitialisedWarning);
        m_prompts->Ask(message);
    }
    if (m_programming->TakeProductionLogFailed()) {
        // The folder the day's log goes in, as the log's path names it.
        const QString log = CFileStore::ProductionLogPath(m_app->admin.prodPath, QDate::currentDate());
        message.text = tr(kProductionLogWarning).arg(QDir::toNativeSeparators(QFileInfo(log).absolutePath()));
        m_prompts->Ask(message);
    }
}

void MainWindow::EndSession()
{
    m_app->EndSession();
    // The warnings above tell of the last user's presses and loggers; the
    // report is the one they asked to send.
    m_programFailed = false;
    m_memoryNotInitialised = false;
    m_programming->TakeProductionLogFailed();
    m_showReportDialog = false;
}
