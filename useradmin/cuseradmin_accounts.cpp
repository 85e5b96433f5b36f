// The rules the users tab applies when it edits, adds and removes accounts.
#include "useradmin/cuseradmin.h"

namespace {

constexpr quint16 kRightFlags =
    UserRecord::FlagAdmin | UserRecord::FlagViewer | UserRecord::FlagDownload | UserRecord::FlagConfigure;

} // namespace

bool CUserAdmin::IsUnnamed(const QString &userName)
{
    return userName.contains(QLatin1String(kNewUserName));
}

CUserAdmin::NameCheck CUserAdmin::CheckUserName(int index, const QString &typed) const
{
    if (typed == m_activeUsers.at(index).userName)
        return NameCheck::Unchanged;
    if (typed.isEmpty())
        return NameCheck::Empty;
    if (typed.size() > kMaxTextLength)
        return NameCheck::TooLong;
    // The name would keep the account out of the users file: it would be
    // gone at the next start.
    if (IsUnnamed(typed))
        return NameCheck::Reserved;
    if (FindUserByName(typed) != -1)
        return NameCheck::Taken;
    return NameCheck::Accepted;
}

bool CUserAdmin::IsUsableAdministrator(const UserRecord &record) const
{
    if (!record.HasFlag(UserRecord::FlagActive) || !record.HasFlag(UserRecord::FlagAdmin))
        return false;
    if (record.userName.isEmpty() || IsUnnamed(record.userName) || !(Now() < record.accountExpiry))
        return false;
    return !record.password.isEmpty() || record.userName == QLatin1String(kDefaultUserName);
}

bool CUserAdmin::KeepsAdministrator(int index, const UserRecord *replacement) const
{
    for (int i = 0; i < m_activeUsers.size(); ++i) {
        const UserRecord *record = i == index ? replacement : &m_activeUsers.at(i);
        if (record && IsUsableAdministrator(*record))
            return true;
    }
    return false;
}

std::optional<quint16> CUserAdmin::RightsAfterClick(quint16 rights, quint16 box, bool checked)
{
    quint16 after = checked ? quint16(rights | box) : quint16(rights & ~box);
    if (box != UserRecord::FlagAdmin)
        after &= quint16(~UserRecord::FlagAdmin);
    if ((after & kRightFlags) == 0)
        return std::nullopt;
    return after;
}

int CUserAdmin::PasswordDaysLeft(const QDate &today, const QDate &validUntil)
{
    if (!validUntil.isValid())
        return 0;
    return static_cast<int>(qBound<qint64>(0, today.daysTo(validUntil), kPasswordValidDays));
}

bool CUserAdmin::AdministeredPasswordDue(const UserRecord &account)
{
    return account.userName != QLatin1String(kDefaultUserName);
}

void CUserAdmin::RemoveUser(int index)
{
    UserRecord record = m_activeUsers.takeAt(index);
    if (!IsUnnamed(record.userName)) {
        record.flags |= UserRecord::FlagRemoved;
        m_removedUsers.append(record);
    }
    // The logged-in user is held by index: an account taken out before it
    // shifts it down by one, and must not turn the login into another
    // account's.
    const int current = currentUser();
    if (current > index)
        SetCurrentUser(current - 1);
    else if (current == index)
        SetCurrentUser(-1);
}
