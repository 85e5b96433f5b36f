#include "core/heldrecord.h"

#include "link/loggerstore.h"

#include <QCoreApplication>

std::optional<HeldRecord> HeldRecord::Hold(const LoggerStore &store, int row)
{
    const auto locked = store.Lock();
    const LoggerRecord *record = locked.RecordAtRow(row);
    if (!record)
        return std::nullopt;
    HeldRecord held;
    held.listId = record->listId;
    held.row = row;
    held.logger = LoggerName::Of(*record);
    return held;
}

int HeldRecord::FindAgain(const LoggerStore &store, const std::function<void(const QString &text)> &tell) const
{
    const int now = store.Lock().RowOfRecord(listId, row);
    if (now < 0 && tell)
        tell(QCoreApplication::translate("HeldRecord", "Warning!\n\n%1 is no longer in the list: nothing was done.")
                 .arg(LoggerName::Capitalised(logger.Logger())));
    return now;
}
