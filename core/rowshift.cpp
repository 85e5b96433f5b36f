#include "core/rowshift.h"

#include "link/loggerstore.h"

#include <QCoreApplication>

namespace RowShift {

int RowAfterRemoval(int row, const QList<int> &removed)
{
    if (row < 0 || removed.contains(row))
        return -1;
    int before = 0;
    for (int gone : removed) {
        if (gone < row)
            ++before;
    }
    return row - before;
}

QList<int> RowsAfterRemoval(const QList<int> &rows, const QList<int> &removed)
{
    QList<int> kept;
    for (int row : rows) {
        const int moved = RowAfterRemoval(row, removed);
        if (moved != -1)
            kept.append(moved);
    }
    return kept;
}

bool RecordKey::Matches(const RecordKey &now) const
{
    return place == now.place && (serialNumber.isEmpty() || serialNumber == now.serialNumber);
}

RecordKey KeyOf(const LoggerRecord &record)
{
    // A data file's shown name changes with Save As; the file it was opened
    // from does not.
    for (const QString *place : {&record.portName, &record.usbFilePath, &record.sourcePath, &record.filePath}) {
        if (!place->isEmpty())
            return {*place, record.serialNumber};
    }
    return {QString(), record.serialNumber};
}

int FindRecord(const QList<LoggerRecord> &records, const RecordKey &key, int hint)
{
    if (hint >= 0 && hint < records.size() && key.Matches(KeyOf(records.at(hint))))
        return hint;
    for (int row = 0; row < records.size(); ++row) {
        if (key.Matches(KeyOf(records.at(row))))
            return row;
    }
    return -1;
}

int HeldRecord::FindAgain(const LoggerStore &store, const std::function<void(const QString &text)> &tell) const
{
    const int now = FindRecord(*store.Lock(), key, row);
    if (now < 0 && tell)
        tell(GoneText(name));
    return now;
}

std::optional<HeldRecord> Hold(const LoggerStore &store, int row)
{
    const auto locked = store.Lock();
    const LoggerRecord *record = locked.RecordAtRow(row);
    if (!record)
        return std::nullopt;
    HeldRecord held;
    held.key = KeyOf(*record);
    held.row = row;
    const QString serial = record->serialNumber.isEmpty() ? held.key.place : record->serialNumber;
    held.name = record->description.isEmpty() ? serial
                                              : QStringLiteral("%1 (%2)").arg(serial, record->description);
    return held;
}

QString GoneText(const QString &name)
{
    return QCoreApplication::translate("RowShift", "Warning!\n\nLogger %1 is no longer in the list: nothing was done.")
        .arg(name);
}

} // namespace RowShift
