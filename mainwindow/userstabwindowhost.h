#pragma once

#include "useradmin/userstabhost.h"

class CMainApp;
class QWidget;
class WindowPrompts;

// The users tab's host in the program: boxes and the folder chooser through
// the window's prompts, the settings and the host's identity through the
// controller, and the window's close as the end of the program.
class UsersTabWindowHost : public UsersTabHost {
public:
    UsersTabWindowHost(QWidget &window, WindowPrompts &prompts, CMainApp &app);

    void ShowBox(QMessageBox::Icon icon, const QString &text) override;
    QString ChooseFolder(const QString &caption) override;
    bool WriteSettings() override;
    QString SettingsPath() const override;
    QString HostMac() override;
    void EndProgram() override;

private:
    QWidget &m_window;
    WindowPrompts &m_prompts;
    CMainApp &m_app;
};
