#include "link/loggerstore.h"

std::optional<LoggerRecord> LoggerStore::Copy(int row) const
{
    const ConstLocked locked = Lock();
    if (const LoggerRecord *record = locked.RecordAtRow(row))
        return *record;
    return std::nullopt;
}

bool LoggerStore::Edit(int row, const std::function<void(LoggerRecord &)> &edit)
{
    const Locked locked = Lock();
    LoggerRecord *record = locked.RecordAtRow(row);
    if (!record)
        return false;
    edit(*record);
    return true;
}

bool LoggerStore::EditByPort(const QString &portName, const std::function<void(LoggerRecord &)> &edit)
{
    const Locked locked = Lock();
    LoggerRecord *record = locked.FindByPort(portName);
    if (!record)
        return false;
    edit(*record);
    return true;
}

int LoggerStore::Count() const
{
    return Lock()->size();
}

int LoggerStore::Append(const LoggerRecord &record)
{
    const Locked locked = Lock();
    locked->append(record);
    return locked->size() - 1;
}
