#pragma once

#include "useradmin/cuseradminprompt.h"

class QWidget;

// The login's questions as the program asks them: the login dialog (a
// top-level window), the password change dialog and message boxes over the
// main window.
class CUserAdminDialogPrompt : public CUserAdminPrompt {
public:
    explicit CUserAdminDialogPrompt(QWidget *window);

    std::optional<Credentials> AskLogin() override;
    std::optional<QString> AskNewPassword(const QString &userName, const QString &currentPassword,
                                          const QString &previousPassword) override;
    void ShowInformation(const QString &text) override;
    void ShowWarning(const QString &text) override;

private:
    QWidget *m_window;
};
