#include "useradmin/cuseradmin.h"

#include "productversion.h"

#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSignalBlocker>

#include <sodium.h>
#include <sys/stat.h>

namespace {

// An account whose user name holds this text is a row the users tab has
// just added and not named yet; it stays out of the users file.
const QString kUnnamedUserMark = QStringLiteral("New User");

constexpr QFileDevice::Permissions kPrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr mode_t kPrivateFolderMode = 0700;

} // namespace

CUserAdmin::CUserAdmin(QObject *parent, const CFileStore *fileStore, const QString &homeDir, Clock clock)
    : QObject(parent), m_fileStore(fileStore), m_clock(std::move(clock))
{
    // Argon2id comes from libsodium, which must be set up once per process;
    // repeated calls are harmless.
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");

    m_folder = homeDir + QLatin1Char('/') + QLatin1String(kFolderName);
    m_usersFile = m_folder + QLatin1Char('/') + QLatin1String(kUsersFileName);
    MakeFolder();

    const bool fileExisted = QFileInfo::exists(m_usersFile);
    const bool loaded = LoadUsers(m_usersFile);
    if (!loaded && fileExisted) {
        // There but unreadable (permissions): its accounts are not to be
        // written over.
        m_usersFileDamaged = true;
    }
    const bool migrated = MigratePlainPasswords();

    QStringList notice;
    if (m_usersFileDamaged) {
        notice << tr("The users file %1 could not be read completely. Changes to the user accounts are not "
                     "saved until the file is restored from a backup or removed.")
                      .arg(QDir::toNativeSeparators(m_usersFile));
    }
    bool stored = true;
    if (!HasActiveAdministrator()) {
        stored = RestoreDefaultAdministrator();
        notice << (loaded || fileExisted
                       ? tr("No active administrator account was found.")
                       : tr("No user accounts were found."))
               << tr("The account \"%1\" has been made: log in as \"%1\" without a password and choose "
                     "a new password.")
                      .arg(QLatin1String(kDefaultUserName));
    } else if (migrated) {
        stored = SaveUsers(m_usersFile);
    }
    if (!stored && !m_usersFileDamaged)
        notice << UsersNotSavedText();
    if (!notice.isEmpty())
        startupNotice = QStringLiteral("Warning!\n\n") + notice.join(QLatin1Char(' '));

    ResetLogoutCountdown();
}

CUserAdmin::~CUserAdmin() = default;

QString CUserAdmin::WindowTitle()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(ProductVersion::kProductName), QLatin1String(ProductVersion::kVersion));
}

QDateTime CUserAdmin::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void CUserAdmin::MakeFolder()
{
    // Made private from the start rather than tightened afterwards: the
    // folder holds the password hashes and the audit trail. The leading dot
    // of its name hides it. A failure shows up later as files that cannot
    // be written.
    const QByteArray folder = QFile::encodeName(m_folder);
    if (!QFileInfo::exists(m_folder)) {
        ::mkdir(folder.constData(), kPrivateFolderMode);
        return;
    }
    // A folder an earlier version made, or one copied in, is made private
    // now, and so are its files, whatever modes they had.
    const QFileInfo info(m_folder);
    if (!info.isDir() || info.isSymLink())
        return;
    ::chmod(folder.constData(), kPrivateFolderMode);
    for (const QString &name : QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        MakePrivate(m_folder + QLatin1Char('/') + name);
}

void CUserAdmin::MakePrivate(const QString &path)
{
    QFile::setPermissions(path, kPrivateFilePermissions);
}

bool CUserAdmin::LoadUsers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_activeUsers.clear();
    m_removedUsers.clear();
    if (path == m_usersFile)
        m_usersFileDamaged = false;
    // An empty file holds no accounts; writing over it loses nothing.
    if (file.size() == 0)
        return true;

    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_8);
    QString product;
    QString version;
    QString buildDate;
    qint16 count = 0;
    in >> product >> version >> buildDate >> count;
    bool damaged = in.status() != QDataStream::Ok;

    // The count includes the accounts the writer left out (unnamed rows), so
    // the file may end cleanly before it is reached.
    const int records = static_cast<quint16>(count);
    for (int i = 0; !damaged && i < records && !in.atEnd(); ++i) {
        UserRecord record;
        in >> record;
        if (in.status() != QDataStream::Ok) {
            damaged = true;
            break;
        }
        if (record.userName.isEmpty())
            continue;
        if (record.HasFlag(UserRecord::FlagRemoved))
            m_removedUsers.append(record);
        else
            m_activeUsers.append(record);
    }
    if (!in.atEnd())
        damaged = true;
    if (damaged && path == m_usersFile)
        m_usersFileDamaged = true;
    RefreshCurrentUserSnapshot();
    return true;
}

QByteArray CUserAdmin::EncodeUsers() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_8);
    out << QString::fromLatin1(ProductVersion::kProductName) << QString::fromLatin1(ProductVersion::kVersion)
        << QString::fromLatin1(ProductVersion::kBuildDate);
    out << static_cast<qint16>(m_activeUsers.size() + m_removedUsers.size());
    for (const QList<UserRecord> *list : {&m_activeUsers, &m_removedUsers}) {
        for (const UserRecord &record : *list) {
            if (record.userName.isEmpty() || record.userName.contains(kUnnamedUserMark))
                continue;
            out << record;
        }
    }
    return bytes;
}

bool CUserAdmin::SaveUsers(const QString &path)
{
    // Callers change the records in place and then save: this is where the
    // logged-in user's rights and names follow those changes.
    RefreshCurrentUserSnapshot();
    if (m_usersFileDamaged && QFileInfo(path).absoluteFilePath() == QFileInfo(m_usersFile).absoluteFilePath())
        return false;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kPrivateFilePermissions);
    const QByteArray bytes = EncodeUsers();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString CUserAdmin::UsersNotSavedText() const
{
    return tr("The users file %1 could not be written: the change holds only until the program "
              "ends.").arg(QDir::toNativeSeparators(m_usersFile));
}

bool CUserAdmin::RestoreDefaultAdministrator()
{
    // A user name names one account: an "admin" that was made inactive or
    // removed becomes the default administrator again rather than getting a
    // twin.
    const int index = FindUserByName(QLatin1String(kDefaultUserName));
    if (index < 0)
        return AddUser(QLatin1String(kDefaultUserName));
    UserRecord record = index < m_activeUsers.size() ? m_activeUsers.takeAt(index)
                                                     : m_removedUsers.takeAt(index - m_activeUsers.size());
    // An empty password is always due: its first login sets a new one.
    record.password.clear();
    record.accountExpiry = Now().addYears(kAccountValidYears);
    record.flags = UserRecord::FlagAdmin | UserRecord::FlagUnlockAdmin | UserRecord::FlagActive;
    m_activeUsers.append(record);
    return SaveUsers(m_usersFile);
}

bool CUserAdmin::AddUser(const QString &userName)
{
    UserRecord record;
    record.userName = userName;
    if (userName == QLatin1String(kDefaultUserName))
        record.employeeNumber = QStringLiteral("1");
    record.accountExpiry = Now().addYears(kAccountValidYears);
    record.flags = UserRecord::FlagAdmin | UserRecord::FlagUnlockAdmin | UserRecord::FlagActive;
    m_activeUsers.append(record);
    return SaveUsers(m_usersFile);
}

int CUserAdmin::FindUserByName(const QString &name) const
{
    int index = 0;
    for (const QList<UserRecord> *list : {&m_activeUsers, &m_removedUsers}) {
        for (const UserRecord &record : *list) {
            if (record.userName == name)
                return index;
            ++index;
        }
    }
    return -1;
}

int CUserAdmin::FindUserByEmployeeNumber(int number) const
{
    int index = 0;
    for (const QList<UserRecord> *list : {&m_activeUsers, &m_removedUsers}) {
        for (const UserRecord &record : *list) {
            if (record.EmployeeNumberValue() == number)
                return index;
            ++index;
        }
    }
    return -1;
}

bool CUserAdmin::IsUserComplete(int index) const
{
    const UserRecord &record = m_activeUsers.at(index);
    if (record.userName == QLatin1String(kDefaultUserName))
        return true;
    if (record.userName == kUnnamedUserMark)
        return false;
    if (record.firstName.isEmpty() || record.lastName.isEmpty() || record.employeeNumber.isEmpty())
        return false;
    return !record.password.isEmpty();
}

QStringList CUserAdmin::EmployeeNumberChoices(int index) const
{
    const QString own = m_activeUsers.at(index).employeeNumber;
    if (!own.isEmpty() && own != QLatin1String("0"))
        return {own};
    QStringList free;
    for (int number = 1; number <= kMaxEmployeeNumber; ++number) {
        if (FindUserByEmployeeNumber(number) == -1)
            free << QString::number(number);
    }
    return free;
}

void CUserAdmin::FillEmployeeNumbers(int index, QComboBox *box) const
{
    // The box's change handler must not take the fill for a choice.
    const QSignalBlocker blocker(box);
    const QString own = m_activeUsers.at(index).employeeNumber;
    const QStringList choices = EmployeeNumberChoices(index);
    box->clear();
    box->addItems(choices);
    if (choices != QStringList{own})
        box->setCurrentIndex(-1);
}

bool CUserAdmin::MigratePlainPasswords()
{
    // Older versions kept the passwords in clear; they are replaced by their
    // hashes the first time such a file is loaded.
    bool migrated = false;
    for (QList<UserRecord> *list : {&m_activeUsers, &m_removedUsers}) {
        for (UserRecord &record : *list) {
            for (QString *password : {&record.password, &record.previousPassword}) {
                if (password->isEmpty() || IsPasswordHash(*password))
                    continue;
                const std::optional<QString> hash = HashPassword(*password);
                if (!hash)
                    continue;
                *password = *hash;
                migrated = true;
            }
        }
    }
    return migrated;
}

bool CUserAdmin::HasActiveAdministrator() const
{
    for (const UserRecord &record : m_activeUsers) {
        if (record.HasFlag(UserRecord::FlagActive) && record.HasFlag(UserRecord::FlagAdmin))
            return true;
    }
    return false;
}

void CUserAdmin::SetCurrentUser(int index)
{
    if (index < 0 || index >= m_activeUsers.size())
        index = -1;
    m_currentUser.store(index);
    RefreshCurrentUserSnapshot();
}

void CUserAdmin::RefreshCurrentUserSnapshot()
{
    const int index = m_currentUser.load();
    Identity identity;
    quint32 rights = 0;
    if (index >= 0 && index < m_activeUsers.size()) {
        const UserRecord &record = m_activeUsers.at(index);
        identity.loggedIn = true;
        identity.userName = record.userName;
        identity.firstName = record.firstName;
        identity.lastName = record.lastName;
        identity.employeeNumber = record.employeeNumber;
        identity.employeeNumberValue = record.EmployeeNumberValue();
        rights = record.flags;
    }
    {
        QMutexLocker lock(&m_identityLock);
        m_identity = identity;
    }
    m_rights.store(rights);
}

CUserAdmin::Identity CUserAdmin::IdentitySnapshot() const
{
    QMutexLocker lock(&m_identityLock);
    return m_identity;
}

QString CUserAdmin::CurrentUserName() const
{
    return IdentitySnapshot().userName;
}

QString CUserAdmin::CurrentUserFullName() const
{
    const Identity identity = IdentitySnapshot();
    if (!identity.loggedIn)
        return QString();
    return identity.firstName + QLatin1Char(' ') + identity.lastName;
}

QString CUserAdmin::ShortName(const Identity &identity)
{
    if (!identity.loggedIn)
        return QString();
    return identity.firstName.left(1) + QLatin1Char('.') + identity.lastName;
}

QString CUserAdmin::CurrentUserShortName() const
{
    return ShortName(IdentitySnapshot());
}

UserStamp CUserAdmin::CurrentUserStamp() const
{
    const Identity identity = IdentitySnapshot();
    UserStamp stamp;
    stamp.loggedIn = identity.loggedIn;
    stamp.employeeNumber = identity.employeeNumberValue;
    stamp.shortName = ShortName(identity);
    return stamp;
}

int CUserAdmin::CurrentEmployeeNumber() const
{
    return IdentitySnapshot().employeeNumberValue;
}
