#include "useradmin/cuseradmindialogprompt.h"

#include "useradmin/cuseradmin.h"
#include "useradmin/cuseradminnewpass.h"
#include "useradmin/cuseradminpass.h"

#include <QMessageBox>

CUserAdminDialogPrompt::CUserAdminDialogPrompt(QWidget *window) : m_window(window) {}

std::optional<CUserAdminPrompt::Credentials> CUserAdminDialogPrompt::AskLogin()
{
    // A new dialog for every attempt, so the fields always start empty.
    CUserAdminPass dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{dialog.m_userName, dialog.m_password};
}

std::optional<QString> CUserAdminDialogPrompt::AskNewPassword(const QString &userName,
                                                              const QString &currentPassword,
                                                              const QString &previousPassword)
{
    CUserAdminNewPass dialog(m_window, userName, currentPassword, previousPassword);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_newPassword;
}

void CUserAdminDialogPrompt::ShowInformation(const QString &text)
{
    QMessageBox::information(m_window, CUserAdmin::WindowTitle(), text, QMessageBox::Ok);
}

void CUserAdminDialogPrompt::ShowWarning(const QString &text)
{
    QMessageBox::warning(m_window, CUserAdmin::WindowTitle(), text, QMessageBox::Ok);
}
