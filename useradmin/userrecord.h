#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class QDataStream;

// One user account. Strings that were never set stay null (not empty): the
// users file keeps that difference (a null string is stored as the length
// 0xFFFFFFFF). `password` and `previousPassword` hold Argon2id hash strings,
// or nothing when the account has no password.
struct UserRecord {
    static constexpr quint16 FlagAdmin = 0x0001;
    static constexpr quint16 FlagViewer = 0x0002;
    static constexpr quint16 FlagDownload = 0x0004;
    static constexpr quint16 FlagConfigure = 0x0008;
    static constexpr quint16 FlagRemoved = 0x2000;
    // Set for every new account and kept through every store; nothing acts
    // on it.
    static constexpr quint16 FlagUnlockAdmin = 0x4000;
    static constexpr quint16 FlagActive = 0x8000;

    QString userName;
    QString firstName;
    QString lastName;
    QString password;
    QString previousPassword;
    // "1" to "99" in practice; read as a base-10 number, 0 when it is not one.
    QString employeeNumber;
    // The account logs in only while the current date-time is before it.
    QDateTime accountExpiry;
    // From this day on the password must be changed at login; a null date
    // counts as already reached.
    QDate passwordValidUntil;
    quint16 flags = 0;

    int EmployeeNumberValue() const;
    bool HasFlag(quint16 flag) const { return (flags & flag) != 0; }
};

// The nine fields in users-file order. Reading starts from an empty record
// and leaves the stream's status to tell whether the record was whole.
QDataStream &operator<<(QDataStream &stream, const UserRecord &record);
QDataStream &operator>>(QDataStream &stream, UserRecord &record);
