#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class CUserAdminNewPass;
}

// The password change dialog of a login whose password is due. OK is
// possible only once the old password is right and the new one is typed
// twice alike and differs from the current and the previous password. It
// changes no account: the caller reads m_newPassword.
class CUserAdminNewPass : public QDialog {
    Q_OBJECT
public:
    // currentPassword and previousPassword are the account's stored hash
    // strings (empty: no password).
    CUserAdminNewPass(QWidget *parent, const QString &userName, const QString &currentPassword,
                      const QString &previousPassword);
    ~CUserAdminNewPass() override;

    void CheckEntries();

    QString m_userName;
    QString m_currentPassword;
    // The new password when it was typed twice alike and is not empty.
    QString m_newPassword;
    QString m_previousPassword;

    std::unique_ptr<Ui::CUserAdminNewPass> m_ui;

    // Shows the warning that the new password repeats the previous one; a
    // message box in the program, replaced by tests.
    std::function<void(const QString &text)> m_showWarning;

private slots:
    void on_m_lineEditOldPassword_textChanged(const QString &text);
    void on_m_lineEditNewPassword_textChanged(const QString &text);
    void on_m_lineEditNewPassword_2_textChanged(const QString &text);

private:
    // A typed text checked against a stored hash. The hash check is slow on
    // purpose, so a result is kept until the typed text changes.
    struct CachedCheck {
        QString typed;
        bool matches = false;
    };
    bool Matches(std::optional<CachedCheck> &cache, const QString &stored, const QString &typed);

    std::optional<CachedCheck> m_oldCheck;
    std::optional<CachedCheck> m_sameAsCurrent;
    std::optional<CachedCheck> m_sameAsPrevious;
};
