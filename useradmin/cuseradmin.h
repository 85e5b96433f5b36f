#pragma once

#include "link/linkhost.h"
#include "useradmin/userrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class CFileStore;
class CUserAdminPrompt;
class QComboBox;

// Keeper of user administration: the accounts and the users file, the login
// check and the rights, the password rules and the inactivity countdown, the
// daily audit trail files, and backup and restore of the user data.
//
// The GUI thread owns the object. Link threads only ask the rights and the
// identity of the logged-in user: the rights are one atomic word and the
// identity a snapshot under a lock, both refreshed by SetCurrentUser and
// SaveUsers, so a reader never sees the account lists being changed.
class CUserAdmin : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char *kFolderName = ".VentraPlusUA";
    static constexpr const char *kUsersFileName = ".ua.bin";
    static constexpr const char *kAuditFilePrefix = ".VentraPlusAudit";
    static constexpr const char *kCheckFileName = "check.txt";
    static constexpr const char *kDefaultUserName = "admin";
    static constexpr int kDefaultLogoutMinutes = 3;
    static constexpr int kAccountValidYears = 10;
    static constexpr int kPasswordValidDays = 365;
    static constexpr int kMaxEmployeeNumber = 99;
    static constexpr int kMinPasswordLength = 6;
    // The user name of an account the users tab has just added and not
    // named yet. An account whose name holds this text stays out of the
    // users file, so no other name may hold it.
    static constexpr const char *kNewUserName = "New User";
    // One limit for the user name, the first and last names and the
    // password: the users tab's fields hold no more, and no store takes
    // more.
    static constexpr int kMaxTextLength = 16;

    // "VentraPlus 1.16.59", the title of the dialogs and message boxes.
    static QString WindowTitle();

    // homeDir is the folder under which the hidden folder lives (the user's
    // home directory in the program). clock gives the local date-time; null
    // means the system clock. The file store writes the audit trail and is
    // not owned.
    CUserAdmin(QObject *parent, const CFileStore *fileStore, const QString &homeDir = QDir::homePath(),
               Clock clock = nullptr);
    ~CUserAdmin() override;

    // --- Accounts and the users file ---------------------------------------
    // The GUI thread reads and changes these records in place (the users tab)
    // and then calls SaveUsers.
    QList<UserRecord> m_activeUsers;
    // Removed accounts cannot log in, but their user names and employee
    // numbers stay taken.
    QList<UserRecord> m_removedUsers;
    QString m_folder;
    QString m_usersFile;

    bool LoadUsers(const QString &path);
    // Refused (false, nothing written) while the users file that was loaded
    // at start is damaged, so its unread accounts survive for a restore.
    bool SaveUsers(const QString &path);
    bool AddUser(const QString &userName);
    // Index across both lists: the active accounts first, then the removed.
    int FindUserByName(const QString &name) const;
    int FindUserByEmployeeNumber(int number) const;
    bool IsUserComplete(int index) const;
    // The numbers the users tab offers for the active account at index: its
    // own number when it has one, else every number 1-99 that no account has.
    QStringList EmployeeNumberChoices(int index) const;
    void FillEmployeeNumbers(int index, QComboBox *box) const;

    // --- Editing accounts (the users tab) -------------------------------------
    enum class NameCheck {
        Unchanged, // the account's own name
        Accepted,  // a new name that may be stored
        Empty,
        TooLong,
        Taken,    // another account, active or removed, has it
        Reserved, // holds the new-account text
    };
    // Whether the active account at index may take the typed user name.
    NameCheck CheckUserName(int index, const QString &typed) const;
    static bool IsUnnamed(const QString &userName);
    // Whether the account can open the program as an administrator now: an
    // active, unexpired, named account with the Admin right and a password
    // (the default account may have none).
    bool IsUsableAdministrator(const UserRecord &record) const;
    // Whether some account can still log in as an administrator once the
    // active account at index is replaced by `replacement` (removed when
    // null).
    bool KeepsAdministrator(int index, const UserRecord *replacement) const;
    // The rights after a click on one right's box (one Flag bit) left it
    // `checked`: an account keeps at least one right (none when the click
    // would take the last one away), and any right but Admin clears Admin.
    static std::optional<quint16> RightsAfterClick(quint16 rights, quint16 box, bool checked);
    // The days the users tab shows until a password is due, within 0-365.
    static int PasswordDaysLeft(const QDate &today, const QDate &validUntil);
    // Whether a password an administrator stores for the account on the
    // users tab is due at once, so that its user chooses their own at the
    // next login and no administrator keeps a valid password of someone
    // else. The default account's password is its administrator's own.
    static bool AdministeredPasswordDue(const UserRecord &account);
    // Takes the active account at index out of the active list: a new,
    // unnamed account is dropped, any other is marked removed and kept in
    // the removed list. The logged-in user stays the same account. The
    // users file is not written.
    void RemoveUser(int index);

    // The users file bytes for the current lists.
    QByteArray EncodeUsers() const;

    // True when the users file was found but stopped loading early (cut
    // short, corrupt, or followed by unknown bytes).
    bool UsersFileDamaged() const { return m_usersFileDamaged; }
    // What the user must be told about the start (a damaged users file, the
    // default account made again); empty when nothing. The login shows it
    // once.
    QString startupNotice;

    // --- Logged-in user ------------------------------------------------------
    // Index in m_activeUsers of the logged-in user, -1 while nobody is logged
    // in. Safe to read from any thread.
    int currentUser() const { return m_currentUser.load(); }
    bool LoggedIn() const { return currentUser() != -1; }
    void SetCurrentUser(int index);
    // The name forms and number of the logged-in user, from the snapshot;
    // safe from any thread. Empty texts and 0 while nobody is logged in.
    QString CurrentUserName() const;
    QString CurrentUserFullName() const;
    QString CurrentUserShortName() const;
    int CurrentEmployeeNumber() const;
    // Number and short name of one and the same snapshot, for link threads
    // that stamp a record while the GUI thread may log a user in or out.
    UserStamp CurrentUserStamp() const;

    // --- Login check, rights, password rules --------------------------------
    int CheckLogin(const QString &userName, const QString &password) const;
    bool CanAdminister() const;
    bool CanDownload() const;
    bool CanConfigure() const;
    bool CanView() const;
    static bool CheckPasswordRule(const QString &password);
    // What a password against the rule is answered with.
    static QString PasswordRuleText();
    // The audit message of a stored new password; the password is never
    // written.
    static QString PasswordChangedMessage(const QString &userName);
    // Whether the password of the active account at index must be changed
    // today.
    bool PasswordDue(int index) const;

    // Argon2id hash string of a password; an empty password stays empty (no
    // password). Empty optional when hashing fails (out of memory).
    static std::optional<QString> HashPassword(const QString &password);
    // Argon2id work factors of new hashes. A stored hash carries its own,
    // so a check verifies hashes of any cost.
    struct HashCost {
        unsigned long long opsLimit;
        size_t memLimit;
    };
    // libsodium's "interactive" profile: about 64 MiB and a fraction of a
    // second per hash, acceptable for a login.
    static HashCost ProductHashCost();
    // The cost HashPassword uses from now on, for the whole process. Only
    // tests that hash many fixture passwords lower it.
    static void SetHashCost(const HashCost &cost);
    // Whether a typed password opens a stored one (empty opens only empty).
    static bool VerifyPassword(const QString &stored, const QString &typed);
    static bool IsPasswordHash(const QString &stored);
    // Stores a new password for the active account at index: the old one
    // becomes the previous password, the new one is valid for 365 days, and
    // the users file is written. False when hashing fails (nothing changes);
    // `saved` false when the users file could not be written (the password
    // holds until the program ends).
    struct PasswordChange {
        bool changed = false;
        bool saved = false;
        explicit operator bool() const { return changed; }
    };
    PasswordChange ChangePassword(int index, const QString &newPassword);
    // Told when a store of the users file failed.
    QString UsersNotSavedText() const;

    // --- Inactivity countdown and logout ------------------------------------
    int logoutMinutes = kDefaultLogoutMinutes;
    // Seconds left before the automatic logout.
    int logoutCountdown = 0;
    bool logoutRequested = false;
    // The due logout comes from the countdown.
    bool logoutByTimeout = false;

    void ResetLogoutCountdown();
    // One second of inactivity (the controller's 1 s timer).
    void LogoutCountdownTick();
    // The Logout action: "Logout" in the audit trail and the request raised.
    void RequestLogout();
    // The user administration half of carrying out a due logout: "Auto
    // Logout" when it came from the countdown, nobody logged in, both flags
    // cleared.
    void FinishLogout();

    // The whole login: asks through the prompt until an account opens, with
    // a forced password change when the password is due. True once a user is
    // logged in ("Login" written); false when the user cancelled the login.
    bool Login(CUserAdminPrompt &prompt);

    // --- Audit trail ---------------------------------------------------------
    void AddAuditEntry(const QString &message);
    QString ReadAudit(const QDate &date) const;
    QString AuditFilePath(const QDate &date) const;
    // The entry text for a moment and a user name.
    static QString AuditEntryText(const QDateTime &when, const QString &fullName, const QString &message);
    // A value made safe for one audit line: line breaks and tabs become a
    // space, other control characters are dropped.
    static QString AuditValue(const QString &text);

    // --- Backup and restore --------------------------------------------------
    bool Backup(const QString &folder);
    bool VerifyBackup(const QString &folder) const;
    bool Restore(const QString &folder);
    // Signed byte sum of a file's bytes; -1 when the file cannot be read.
    static int FileByteSum(const QString &path);
    static int ByteSum(const QByteArray &bytes);
    static bool WriteCheckValue(const QString &path, int value);
    // The hexadecimal number at the start of the file's first line; empty
    // when the file cannot be read or holds no such number.
    static std::optional<quint32> ReadCheckValue(const QString &path);
    // The name a file of the hidden folder has in a backup folder.
    static QString BackupName(const QString &name);

signals:
    // Emitted once when writing the audit trail fails, and again only after
    // a later write has succeeded.
    void AuditWriteFailed(const QString &path);

private:
    struct Identity {
        bool loggedIn = false;
        QString userName;
        QString firstName;
        QString lastName;
        QString employeeNumber;
        int employeeNumberValue = 0;
    };

    QDateTime Now() const;
    void MakeFolder();
    bool MigratePlainPasswords();
    // Makes the account named "admin" the active default administrator
    // again, or adds it; false when the users file was not written.
    bool RestoreDefaultAdministrator();
    bool HasActiveAdministrator() const;
    void RefreshCurrentUserSnapshot();
    bool HasRight(quint16 flag) const;
    Identity IdentitySnapshot() const;
    static QString ShortName(const Identity &identity);
    // Owner read and write only: the files hold password hashes and the
    // audit trail.
    static void MakePrivate(const QString &path);

    const CFileStore *m_fileStore;
    Clock m_clock;
    bool m_usersFileDamaged = false;
    bool m_auditFailureReported = false;

    std::atomic<int> m_currentUser{-1};
    // Flags of the logged-in user, 0 while nobody is logged in.
    std::atomic<quint32> m_rights{0};
    mutable QMutex m_identityLock;
    Identity m_identity;
};
