#pragma once

#include <QObject>
#include <QString>

#include <array>

class CUserAdmin;
class QAbstractButton;
class QAction;
class QComboBox;
class QDate;
class QDateEdit;
class QDateTime;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class UsersTabHost;
struct UserRecord;
namespace Ui {
class MainWindow;
}

// The users tab of the window's form: the account list and the fields of
// the selected account with their stores, New and Remove, the inactivity
// time-out, the audit trail view with the operator's message, and the
// Backup and Restore commands. It works on the accounts of one CUserAdmin
// and reaches the rest of the program only through its host.
class UsersTab : public QObject {
    Q_OBJECT
public:
    // The widgets are the tab's own in `form`; the accounts and the host
    // outlive the tab.
    UsersTab(const Ui::MainWindow &form, CUserAdmin &users, UsersTabHost &host);
    ~UsersTab() override;

    // The account list: the active accounts, then the removed ones with
    // "-Disable"; no row current.
    void FillUserList();
    // The fields of the selected account, or an empty page without one.
    void ShowSelectedUser();
    // The page's fields into the selected account and the users file. False
    // when nothing was stored (no account selected, a password pair that
    // differs, a change that would leave no administrator).
    bool StoreSelectedUser();

    // The tab after a login: today's trail, and the fields of the selected
    // account again (the new user's own row is protected, and no password
    // typed before the logout is left in the fields).
    void FollowLogin();

    // One audit trail entry of the logged-in user; then today's trail is
    // shown.
    void Audit(const QString &message);
    // The trail of one day, scrolled to its newest entry; the date field is
    // left as it is.
    void ShowAuditOfDate(const QDate &date);

    // What a click on one right's box (a UserRecord flag), on the Active
    // Yes or No button and on Remove does; the buttons call them.
    void RightClicked(quint16 right, bool checked);
    void ActiveClicked(bool yes);
    void RemoveClicked();

private:
    struct RightBox {
        QAbstractButton *box;
        quint16 right;
        const char *name; // as the audit trail names it
    };

    void Connect();
    // Index in the active list of the selected account, -1 when no active
    // account's row is current.
    int SelectedUser() const;
    quint16 CheckedRights() const;
    void OnSelectionChanged();
    void OnUserNameFinished();
    void StoreName(const QLineEdit *field, QString UserRecord::*name, const QString &label);
    void OnEmployeeNumberChosen(int choice);
    void OnExpiryChanged(const QDateTime &dateTime);
    void OnPasswordDurationChanged(int days);
    void OnNewClicked();
    void OnTimeOutFinished();
    // Whether replacing the active account at index (removing it when
    // null) would take away the last administrator; the user is told so.
    bool TakesLastAdministrator(int index, const UserRecord *replacement);
    // A failed write is reported once, until a write succeeds again.
    void ReportUsersFileWrite(bool written);
    void Warn(const QString &text);

    void OnMessageChanged();
    void OnAddMessageClicked();
    // The audit line naming the host, then the folder chooser; empty when
    // the user cancelled.
    QString AskUserDataFolder(const QString &auditText, const QString &caption);
    void ShowUserDataOutcome(bool success, const QString &successText, const QString &failureText);
    void OnBackup();
    void OnRestore();

    CUserAdmin &m_users;
    UsersTabHost &m_host;

    QListWidget *m_list;
    QLineEdit *m_userName;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QLineEdit *m_password;
    QLineEdit *m_password2;
    QLabel *m_expiryLabel;
    QDateTimeEdit *m_expiry;
    QSpinBox *m_passwordDuration;
    QComboBox *m_employeeNumber;
    QAbstractButton *m_activeYes;
    QAbstractButton *m_activeNo;
    std::array<RightBox, 4> m_rights;
    QPushButton *m_new;
    QPushButton *m_remove;
    QLineEdit *m_timeOut;
    QPlainTextEdit *m_audit;
    QDateEdit *m_auditDate;
    QPlainTextEdit *m_message;
    QPushButton *m_addMessage;
    QAction *m_backup;
    QAction *m_restore;

    // Guard. Set while ShowSelectedUser fills the fields; the fields' change
    // handlers then store nothing.
    bool m_fillingUserTab = false;
    bool m_usersFileFailureShown = false;
};
