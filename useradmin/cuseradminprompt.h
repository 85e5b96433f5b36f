#pragma once

#include <QString>

#include <optional>

// What the login asks the user. The program answers through the login and
// password change dialogs; tests answer with a script.
class CUserAdminPrompt {
public:
    struct Credentials {
        QString userName;
        QString password;
    };

    virtual ~CUserAdminPrompt();

    // The typed user name and password; empty when the user cancelled.
    virtual std::optional<Credentials> AskLogin() = 0;
    // A new password for an account whose password is due; the stored
    // password and previous password are hash strings. Empty when the user
    // cancelled.
    virtual std::optional<QString> AskNewPassword(const QString &userName, const QString &currentPassword,
                                                  const QString &previousPassword) = 0;
    virtual void ShowInformation(const QString &text) = 0;
    virtual void ShowWarning(const QString &text) = 0;
};
