#include "core/heldrecord.h"

#include "link/loggerstore.h"

#include <QCoreApplication>

namespace {

// Where the record comes from, for a logger whose serial number was never
// read (or reads empty): its port, its USB drive's file or its data file.
QString PlaceOf(const LoggerRecord &record)
{
    for (const QString *place : {&record.portName, &record.usbFilePath, &record.sourcePath, &record.filePath}) {
        if (!place->isEmpty())
            return *place;
    }
    return QString();
}

} // namespace

std::optional<HeldRecord> HeldRecord::Hold(const LoggerStore &store, int row)
{
    const auto locked = store.Lock();
    const LoggerRecord *record = locked.RecordAtRow(row);
    if (!record)
        return std::nullopt;
    HeldRecord held;
    held.listId = record->listId;
    held.row = row;
    const QString serial = record->serialNumber.isEmpty() ? PlaceOf(*record) : record->serialNumber;
    held.name = record->description.isEmpty() ? serial
                                              : QStringLiteral("%1 (%2)").arg(serial, record->description);
    return held;
}

int HeldRecord::FindAgain(const LoggerStore &store, const std::function<void(const QString &text)> &tell) const
{
    const int now = store.Lock().RowOfRecord(listId, row);
    if (now < 0 && tell)
        tell(QCoreApplication::translate("HeldRecord",
                                         "Warning!\n\nLogger %1 is no longer in the list: nothing was done.")
                 .arg(name));
    return now;
}
