#include "link/loggerstore.h"

namespace {

bool EditFound(LoggerRecord *record, const std::function<void(LoggerRecord &)> &edit)
{
    if (!record)
        return false;
    edit(*record);
    return true;
}

} // namespace

std::unique_ptr<LoggerRecord> LoggerStore::Copy(int row) const
{
    const ConstLocked locked = Lock();
    const LoggerRecord *record = locked.RecordAtRow(row);
    return record ? std::make_unique<LoggerRecord>(*record) : nullptr;
}

std::unique_ptr<LoggerRecord::Readings> LoggerStore::CopyReadings(int row) const
{
    const ConstLocked locked = Lock();
    const LoggerRecord *record = locked.RecordAtRow(row);
    return record && record->HoldsReadings() ? std::make_unique<LoggerRecord::Readings>(record->readings) : nullptr;
}

bool LoggerStore::Edit(int row, const std::function<void(LoggerRecord &)> &edit)
{
    const Locked locked = Lock();
    return EditFound(locked.RecordAtRow(row), edit);
}

bool LoggerStore::EditByPort(const QString &portName, const std::function<void(LoggerRecord &)> &edit)
{
    const Locked locked = Lock();
    return EditFound(locked.FindByPort(portName), edit);
}

int LoggerStore::Count() const
{
    return Lock()->size();
}

int LoggerStore::Append(const LoggerRecord &record)
{
    const Locked locked = Lock();
    locked->append(record);
    locked->last().listId = ++m_lastListId;
    return locked->size() - 1;
}

bool LoggerStore::StartNewLoggerOnPort(const QString &portName)
{
    const Locked locked = Lock();
    LoggerRecord *record = locked.FindByPort(portName);
    if (!record)
        return false;
    const std::unique_ptr<LoggerRecord> fresh =
        LoggerRecord::OnPort(record->portName, record->link, record->flowControl);
    fresh->linkWanted = record->linkWanted;
    fresh->disconnected = record->disconnected;
    *record = *fresh;
    record->listId = ++m_lastListId;
    return true;
}
