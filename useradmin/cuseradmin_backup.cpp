// Backup and restore of the hidden folder, with "check.txt" holding the
// complement of the signed byte sum of the copied files.
#include "useradmin/cuseradmin.h"

#include "files/cfilestore.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

constexpr int kHexBase = 16;
constexpr int kMaxHexDigits = 8;

// Regular files only: a sub-folder or a symbolic link in a backup folder
// could reach outside it.
QStringList ListFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
}

QString InFolder(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

bool IsCheckFile(const QString &name)
{
    return name.contains(QLatin1String(CUserAdmin::kCheckFileName));
}

// Scans a number the way "%X" does: white space, an optional 0x, then hex
// digits up to the first other character.
std::optional<quint32> ParseCheckValue(QByteArray text)
{
    const int lineEnd = text.indexOf('\n');
    if (lineEnd >= 0)
        text.truncate(lineEnd);
    text = text.trimmed();
    if (text.startsWith("0x") || text.startsWith("0X"))
        text.remove(0, 2);
    int digits = 0;
    while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text.at(digits))))
        ++digits;
    if (digits == 0)
        return std::nullopt;
    QByteArray number = text.left(digits);
    while (number.size() > 1 && number.startsWith('0'))
        number.remove(0, 1);
    if (number.size() > kMaxHexDigits)
        return std::nullopt;
    bool ok = false;
    const quint32 value = number.toUInt(&ok, kHexBase);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

QString CUserAdmin::BackupName(const QString &name)
{
    QString backupName = name;
    backupName.replace(QLatin1String(".Ventra"), QLatin1String("Ventra"));
    backupName.replace(QLatin1String(".ua"), QLatin1String("ua"));
    return backupName;
}

int CUserAdmin::ByteSum(const QByteArray &bytes)
{
    // Each byte counts as a signed number (0xFF is -1), summed in 32-bit
    // two's complement.
    quint32 sum = 0;
    for (const char byte : bytes)
        sum += static_cast<quint32>(static_cast<qint32>(static_cast<signed char>(byte)));
    return static_cast<int>(sum);
}

int CUserAdmin::FileByteSum(const QString &path)
{
    const std::optional<QByteArray> bytes = CFileStore::ReadWholeFile(path);
    return bytes ? ByteSum(*bytes) : -1;
}

bool CUserAdmin::WriteCheckValue(const QString &path, int value)
{
    const QByteArray text = QByteArray::number(static_cast<quint32>(value), kHexBase).toUpper();
    return CFileStore::WritePrivateFile(path, text);
}

std::optional<quint32> CUserAdmin::ReadCheckValue(const QString &path)
{
    const std::optional<QByteArray> bytes = CFileStore::ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return ParseCheckValue(*bytes);
}

bool CUserAdmin::Backup(const QString &folder)
{
    quint32 sum = 0;
    for (const QString &name : ListFiles(m_folder)) {
        const QString backupName = BackupName(name);
        if (IsCheckFile(backupName))
            continue;
        // The check value is summed over the very bytes that were copied.
        const std::optional<QByteArray> bytes = CFileStore::ReadWholeFile(InFolder(m_folder, name));
        // The copies hold password hashes and the audit trail: private
        // wherever the backup goes.
        if (!bytes || !CFileStore::WritePrivateFile(InFolder(folder, backupName), *bytes))
            return false;
        sum += static_cast<quint32>(ByteSum(*bytes));
    }
    return WriteCheckValue(InFolder(folder, QLatin1String(kCheckFileName)), static_cast<int>(~sum));
}

bool CUserAdmin::VerifyBackup(const QString &folder) const
{
    quint32 sum = 0;
    for (const QString &name : ListFiles(folder)) {
        if (!IsCheckFile(name))
            sum += static_cast<quint32>(FileByteSum(InFolder(folder, name)));
    }
    // A folder without a check value is no backup, whatever its sum.
    const std::optional<quint32> check = ReadCheckValue(InFolder(folder, QLatin1String(kCheckFileName)));
    return check && ~*check == sum;
}

bool CUserAdmin::Restore(const QString &folder)
{
    const QString source = QFileInfo(folder).canonicalFilePath();
    if (source.isEmpty() || source == QFileInfo(m_folder).canonicalFilePath())
        return false;
    const QStringList names = ListFiles(folder);
    const QString usersBackupName = BackupName(QLatin1String(kUsersFileName));
    if (!names.contains(QLatin1String(kCheckFileName)) || !names.contains(usersBackupName))
        return false;

    // Read once: the bytes that pass the check are the bytes restored, even
    // if the folder changes meanwhile.
    QList<std::pair<QString, QByteArray>> files;
    quint32 sum = 0;
    std::optional<quint32> check;
    for (const QString &name : names) {
        const std::optional<QByteArray> bytes = CFileStore::ReadWholeFile(InFolder(folder, name));
        if (!bytes)
            return false;
        if (name == QLatin1String(kCheckFileName))
            check = ParseCheckValue(*bytes);
        if (!IsCheckFile(name))
            sum += static_cast<quint32>(ByteSum(*bytes));
        files.append({name, *bytes});
    }
    if (!check || ~*check != sum)
        return false;

    // Everything is written under temporary names first, so a failure
    // leaves the hidden folder as it was.
    QList<std::pair<QString, QString>> renames;
    auto discard = [&renames]() {
        for (const auto &rename : renames)
            QFile::remove(rename.first);
        return false;
    };
    for (const auto &file : files) {
        QTemporaryFile temporary(InFolder(m_folder, QStringLiteral(".restore-XXXXXX")));
        temporary.setAutoRemove(false);
        if (!temporary.open())
            return discard();
        renames.append({temporary.fileName(), InFolder(m_folder, QLatin1Char('.') + BackupName(file.first))});
        if (temporary.write(file.second) != file.second.size() || !temporary.flush())
            return discard();
    }
    for (const auto &rename : renames) {
        if (std::rename(QFile::encodeName(rename.first).constData(), QFile::encodeName(rename.second).constData())
            != 0)
            return discard();
    }
    return true;
}
