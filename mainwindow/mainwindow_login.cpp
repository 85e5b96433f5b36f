// Login and logout.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "link/cmsd.h"
#include "mainwindow/producttitle.h"
#include "programming/loggerpage.h"
#include "useradmin/cuseradmin.h"
#include "useradmin/userstab.h"

#include <QCoreApplication>
#include <QDateTime>

bool MainWindow::Login()
{
    hide();
    CUserAdmin &users = *m_app->userAdmin;
    if (!users.Login(m_prompts->LoginPrompt())) {
        m_loginCancelled = true;
        return false;
    }
    ApplyWindowTitle();
    EnableTab(m_ui->m_tabUserAdmin, users.CanAdminister());
    m_usersTab->FollowLogin();
    UpdateActions();
    show();
    return true;
}

void MainWindow::ApplyWindowTitle()
{
    const CUserAdmin &users = *m_app->userAdmin;
    setWindowTitle(tr("%1 %2 User: %3 (#%4)")
                       .arg(ProductTitle::ProductName(), ProductTitle::Version(), users.CurrentUserName())
                       .arg(users.CurrentEmployeeNumber()));
}

void MainWindow::on_m_actionLogout_triggered()
{
    m_app->userAdmin->RequestLogout();
}

void MainWindow::NoteUserActivity()
{
    if (m_app && m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    NoteUserActivity();
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::enterEvent(QEvent *event)
{
    NoteUserActivity();
    QMainWindow::enterEvent(event);
}

void MainWindow::ServiceLogout()
{
    CUserAdmin &users = *m_app->userAdmin;
    if (!users.logoutRequested)
        return;
    // The next user must not find the files of the one who left: they go
    // before the login dialog opens.
    on_m_actionCloseAllFiles_triggered();
    {
        const auto locked = m_app->loggers.Lock();
        for (LoggerRecord &record : *locked)
            record.disconnected = true;
    }
    // Nor the drafts of loggers that left, an erased one's mend among them:
    // they are what the last user asked to program, with the passwords typed
    // for them. The loggers go now, not at the link service's next turn: a
    // drop remembers the draft of a programming not verified, which the next
    // user would find.
    m_app->DropDisconnectedLoggers();
    m_app->ForgetDrafts();
    // A locked page stays locked for the next user, but the password typed
    // on it was the last user's, as a draft's was.
    LoggerTab().ForgetLockedPassword();
    users.FinishLogout();
    // The USB logger's record goes as if its drive had been pulled; the
    // watcher finds the drive again once someone has logged in.
    m_app->msd->state = CMsd::kGone;
    // Nothing the last user left waiting opens for the next.
    EndSession();
    if (!Login())
        QCoreApplication::exit(0);
}
