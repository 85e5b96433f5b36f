#include "mainwindow/loggerpagewindowhost.h"

#include "core/cmainapp.h"
#include "core/controllerwindow.h"
#include "mainwindow/windowprompts.h"

namespace {

WindowPrompts::FileQuestion Question(const QString &caption, const QString &directory, const QString &filter)
{
    WindowPrompts::FileQuestion question;
    question.caption = caption;
    question.directory = directory;
    question.filter = filter;
    return question;
}

} // namespace

LoggerPageWindowHost::LoggerPageWindowHost(ControllerWindow &window, WindowPrompts &prompts, const CMainApp &app)
    : m_window(window), m_prompts(prompts), m_app(app)
{
}

void LoggerPageWindowHost::Warn(const QString &text, const QString &detail)
{
    m_prompts.ShowBox(QMessageBox::Warning, text, detail);
}

QString LoggerPageWindowHost::SaveFileName(const QString &caption, const QString &directory, const QString &filter)
{
    return m_prompts.SaveFileName(Question(caption, directory, filter));
}

QString LoggerPageWindowHost::OpenFileName(const QString &caption, const QString &directory, const QString &filter)
{
    const QStringList chosen = m_prompts.OpenFileNames(Question(caption, directory, filter));
    return chosen.isEmpty() ? QString() : chosen.first();
}

void LoggerPageWindowHost::UpdateActions()
{
    m_window.UpdateActions();
}

int LoggerPageWindowHost::SelectedCount() const
{
    return m_app.selectedLoggers.size();
}

void LoggerPageWindowHost::SelectRow(int row)
{
    m_window.SelectLoggerRow(row);
}
