#include "useradmin/userrecord.h"

#include <QDataStream>

int UserRecord::EmployeeNumberValue() const
{
    bool ok = false;
    const int value = employeeNumber.toInt(&ok, 10);
    return ok ? value : 0;
}

QDataStream &operator<<(QDataStream &stream, const UserRecord &record)
{
    stream << record.userName << record.firstName << record.lastName << record.password
           << record.previousPassword << record.employeeNumber << record.accountExpiry
           << record.passwordValidUntil << static_cast<qint16>(record.flags);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, UserRecord &record)
{
    record = UserRecord();
    qint16 flags = 0;
    stream >> record.userName >> record.firstName >> record.lastName >> record.password
        >> record.previousPassword >> record.employeeNumber >> record.accountExpiry
        >> record.passwordValidUntil >> flags;
    record.flags = static_cast<quint16>(flags);
    return stream;
}
