// Login check, rights, password rules and the inactivity countdown.
#include "useradmin/cuseradmin.h"

#include <sodium.h>

#include <climits>

namespace {

constexpr int kSecondsPerMinute = 60;

// The work factors of libsodium's "interactive" profile: about 64 MiB and a
// fraction of a second per hash, acceptable for a login.
constexpr unsigned long long kHashOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kHashMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

int CUserAdmin::CheckLogin(const QString &userName, const QString &password) const
{
    // An empty password opens only the default account, and only while that
    // account has no password yet.
    if (password.isEmpty() && userName != QLatin1String(kDefaultUserName))
        return -1;
    const QDateTime now = Now();
    for (int i = 0; i < m_activeUsers.size(); ++i) {
        const UserRecord &record = m_activeUsers.at(i);
        // The cheap tests come first: the hash check is deliberately slow.
        if (record.userName != userName || !record.HasFlag(UserRecord::FlagActive) || !(now < record.accountExpiry))
            continue;
        if (VerifyPassword(record.password, password))
            return i;
    }
    return -1;
}

bool CUserAdmin::HasRight(quint16 flag) const
{
    // The Admin right grants every other right. Nobody logged in: rights 0.
    const quint32 rights = m_rights.load();
    return (rights & (flag | UserRecord::FlagAdmin)) != 0;
}

bool CUserAdmin::CanAdminister() const
{
    return HasRight(UserRecord::FlagAdmin);
}

bool CUserAdmin::CanDownload() const
{
    return HasRight(UserRecord::FlagDownload);
}

bool CUserAdmin::CanConfigure() const
{
    return HasRight(UserRecord::FlagConfigure);
}

bool CUserAdmin::CanView() const
{
    return HasRight(UserRecord::FlagViewer);
}

bool CUserAdmin::CheckPasswordRule(const QString &password)
{
    if (password.size() < kMinPasswordLength)
        return false;
    bool digit = false;
    bool capital = false;
    for (const QChar c : password) {
        digit = digit || c.isNumber();
        capital = capital || c.category() == QChar::Letter_Uppercase;
    }
    return digit && capital;
}

bool CUserAdmin::PasswordDue(int index) const
{
    const UserRecord &record = m_activeUsers.at(index);
    // An account without a password (the default account) must choose one
    // at its first login, whatever date it carries.
    if (record.password.isEmpty() || !record.passwordValidUntil.isValid())
        return true;
    return !(Now().date() < record.passwordValidUntil);
}

std::optional<QString> CUserAdmin::HashPassword(const QString &password)
{
    if (password.isEmpty())
        return QString();
    QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int result = crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                                         kHashOpsLimit, kHashMemLimit);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    if (result != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

bool CUserAdmin::IsPasswordHash(const QString &stored)
{
    if (!stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)))
        return false;
    const QByteArray bytes = stored.toUtf8();
    return crypto_pwhash_str_needs_rehash(bytes.constData(), kHashOpsLimit, kHashMemLimit) != -1;
}

bool CUserAdmin::VerifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    if (typed.isEmpty() || !IsPasswordHash(stored))
        return false;
    const QByteArray hash = stored.toUtf8();
    QByteArray plain = typed.toUtf8();
    const bool match = crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                                static_cast<unsigned long long>(plain.size())) == 0;
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return match;
}

CUserAdmin::PasswordChange CUserAdmin::ChangePassword(int index, const QString &newPassword)
{
    PasswordChange change;
    const std::optional<QString> hash = HashPassword(newPassword);
    if (!hash)
        return change;
    UserRecord &record = m_activeUsers[index];
    record.previousPassword = record.password;
    record.password = *hash;
    record.passwordValidUntil = Now().date().addDays(kPasswordValidDays);
    change.changed = true;
    // When the file cannot be written the new password holds until the
    // program ends; the caller says so.
    change.saved = SaveUsers(m_usersFile);
    return change;
}

void CUserAdmin::ResetLogoutCountdown()
{
    // 0 or less never logs out.
    const int minutes = qBound(0, logoutMinutes, INT_MAX / kSecondsPerMinute);
    logoutCountdown = minutes * kSecondsPerMinute;
}

void CUserAdmin::LogoutCountdownTick()
{
    if (logoutCountdown <= 0 || !LoggedIn())
        return;
    if (--logoutCountdown == 0) {
        logoutRequested = true;
        logoutByTimeout = true;
    }
}

void CUserAdmin::RequestLogout()
{
    AddAuditEntry(QStringLiteral("Logout"));
    logoutRequested = true;
}

void CUserAdmin::FinishLogout()
{
    // Written while the entry can still name the user.
    if (logoutByTimeout)
        AddAuditEntry(QStringLiteral("Auto Logout"));
    SetCurrentUser(-1);
    logoutRequested = false;
    logoutByTimeout = false;
}
