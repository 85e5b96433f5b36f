// The login procedure: login dialog, forced password change, "Login".
#include "useradmin/cuseradmin.h"

#include "useradmin/cuseradminprompt.h"

bool CUserAdmin::Login(CUserAdminPrompt &prompt)
{
    if (!startupNotice.isEmpty()) {
        prompt.ShowWarning(startupNotice);
        startupNotice.clear();
    }
    for (;;) {
        // A failed check asks again with an empty dialog and no message, so
        // the reply tells nothing about which part was wrong.
        const std::optional<CUserAdminPrompt::Credentials> credentials = prompt.AskLogin();
        if (!credentials)
            return false;
        const int index = CheckLogin(credentials->userName, credentials->password);
        if (index == -1)
            continue;

        if (PasswordDue(index)) {
            const UserRecord &user = m_activeUsers.at(index);
            const std::optional<QString> newPassword =
                prompt.AskNewPassword(user.userName, user.password, user.previousPassword);
            if (!newPassword)
                continue;
            if (!CheckPasswordRule(*newPassword)) {
                prompt.ShowInformation(tr("Password should have at least 6 characters, including minimum 1 digit "
                                          "and 1 capital letter."));
                continue;
            }
            const PasswordChange change = ChangePassword(index, *newPassword);
            if (!change) {
                prompt.ShowWarning(tr("Warning!\n\nThe new password could not be stored."));
                continue;
            }
            if (!change.saved)
                prompt.ShowWarning(tr("Warning!\n\nThe new password was not saved. ") + UsersNotSavedText()
                                   + tr(" After a restart the old password applies again."));
            // Written before the user is logged in: the entry's heading
            // names nobody, the message names the account.
            AddAuditEntry(QStringLiteral("User: %1 Change password: **** --> ****").arg(user.userName));
        }

        SetCurrentUser(index);
        ResetLogoutCountdown();
        AddAuditEntry(QStringLiteral("Login"));
        return true;
    }
}
