#include "mainwindow/programmingwindowhost.h"

#include "ui_mainwindow.h"

#include "core/cmainapp.h"
#include "mainwindow/autosteps.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/producttitle.h"
#include "mainwindow/windowprompts.h"
#include "programming/loggerpage.h"

namespace {

// The write bar while a programming runs: red, with its percentage.
constexpr const char *kProgressStyle =
    "QProgressBar::chunk {background: QLinearGradient( x1: 0, y1: 0, x2: 1, y2: 0,stop: 0 "
    "#FF0350,stop: 0.4999 #FF0020,stop: 0.5 #FF0019,stop: 1 #FF0000 );border-bottom-right-radius: "
    "5px;border-bottom-left-radius: 5px;border: .px solid black;}";

} // namespace

ProgrammingWindowHost::ProgrammingWindowHost(MainWindow &window, const Ui::MainWindow &form, WindowPrompts &prompts,
                                             CMainApp &app)
    : m_window(window), m_form(form), m_prompts(prompts), m_app(app)
{
}

int ProgrammingWindowHost::CurrentRow() const
{
    return m_window.CurrentLoggerRow();
}

QString ProgrammingWindowHost::CommitPageEdits()
{
    return m_window.LoggerTab().CommitPendingEdits();
}

std::optional<StoredPage> ProgrammingWindowHost::LockedPage() const
{
    return m_window.LoggerTab().LockedPage();
}

void ProgrammingWindowHost::RenewStartTime()
{
    emit m_window.setStartAndEndTime(true);
}

void ProgrammingWindowHost::ShowLoggerTab()
{
    m_form.m_tabWidget->setCurrentWidget(m_form.m_tabLogger);
}

void ProgrammingWindowHost::ShowWrittenRecord()
{
    LoggerPage &page = m_window.LoggerTab();
    page.ForgetShownIdentity();
    page.ShowRecord();
}

void ProgrammingWindowHost::EnableProgramAction(bool enabled)
{
    m_form.m_actionProgram->setEnabled(enabled);
}

void ProgrammingWindowHost::UpdateActions()
{
    m_window.UpdateActions();
}

void ProgrammingWindowHost::SetWriteProgress(int maximum, int value)
{
    m_window.SetWriteProgress(maximum, value);
}

int ProgrammingWindowHost::WriteProgressMaximum() const
{
    return m_form.m_progressBarWrite->maximum();
}

void ProgrammingWindowHost::MarkWriteProgress()
{
    m_window.StartWriteProgress(0);
    m_form.m_progressBarWrite->setStyleSheet(QLatin1String(kProgressStyle));
}

void ProgrammingWindowHost::UnmarkWriteProgress(const QString &format)
{
    m_form.m_progressBarWrite->setStyleSheet(QString());
    if (!format.isEmpty())
        m_form.m_progressBarWrite->setFormat(format);
}

bool ProgrammingWindowHost::Confirm(const QString &text)
{
    WindowPrompts::Message question;
    question.icon = QMessageBox::Question;
    question.title = ProductTitle::WindowTitle();
    question.text = text;
    question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Ok;
    return m_prompts.Ask(question) == QMessageBox::Ok;
}

void ProgrammingWindowHost::ShowBox(QMessageBox::Icon icon, const QString &text)
{
    m_prompts.ShowBox(icon, text);
}

void ProgrammingWindowHost::Audit(const QString &message)
{
    m_window.Audit(message);
}

void ProgrammingWindowHost::ProgramAgainLater()
{
    // The window's program() reaches the action through a queued
    // connection.
    emit m_window.program();
}

void ProgrammingWindowHost::LogProgramSummary(const QString &port)
{
    if (!m_app.AppendProgramSummary(port))
        m_prompts.ShowBox(QMessageBox::Warning, AutoSteps::FailedText(m_app.settings.defaultPath));
}
