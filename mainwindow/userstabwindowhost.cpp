#include "mainwindow/userstabwindowhost.h"

#include "core/cmainapp.h"
#include "mainwindow/windowprompts.h"

#include <QWidget>

UsersTabWindowHost::UsersTabWindowHost(QWidget &window, WindowPrompts &prompts, CMainApp &app)
    : m_window(window), m_prompts(prompts), m_app(app)
{
}

void UsersTabWindowHost::ShowBox(QMessageBox::Icon icon, const QString &text)
{
    m_prompts.ShowBox(icon, text);
}

QString UsersTabWindowHost::ChooseFolder(const QString &caption)
{
    WindowPrompts::FileQuestion question;
    question.caption = caption;
    return m_prompts.ExistingDirectory(question);
}

bool UsersTabWindowHost::WriteSettings()
{
    return m_app.WriteSettings();
}

QString UsersTabWindowHost::SettingsPath() const
{
    return m_app.SettingsPath();
}

QString UsersTabWindowHost::HostMac()
{
    m_app.ReadNetworkIdentity();
    return m_app.interfaceMac;
}

void UsersTabWindowHost::EndProgram()
{
    m_window.close();
}
