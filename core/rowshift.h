#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class LoggerStore;
struct LoggerRecord;

// Rows of the logger list kept outside it (a selection, a queued e-mail,
// a transfer) follow the records when rows are removed.
namespace RowShift {

// Where `row` is after the rows `removed` (numbered as before the removal)
// went; -1 when it went itself or was no row.
int RowAfterRemoval(int row, const QList<int> &removed);

// The same for a list of rows; rows that went are dropped.
QList<int> RowsAfterRemoval(const QList<int> &rows, const QList<int> &removed);

// What tells one record of the list from the others: where it comes from
// (a serial logger's port, the USB model's data file on its drive, a data
// file's source) and its serial number. Saving a record or reading its
// configuration leaves it the same record; another logger on the same
// port is another record.
struct RecordKey {
    QString place;
    QString serialNumber;
    // `now` is the record this key was taken from. A key taken before the
    // logger's serial number was first read matches by its place alone.
    bool Matches(const RecordKey &now) const;
};
RecordKey KeyOf(const LoggerRecord &record);
// Row of the record with the key, `hint` looked at first; -1 when gone.
int FindRecord(const QList<LoggerRecord> &records, const RecordKey &key, int hint);

// A record a command chose by its row and acts on after a question, a
// file dialog or any other nested event loop: meanwhile the timers may
// drop a logger and move every row after it, so the row is only where the
// search starts.
struct HeldRecord {
    RecordKey key;
    int row = -1;
    // The logger as the user knows it: its serial number and description.
    QString name;

    // The record's row now. When it has gone, `tell` is given the text
    // that says so, naming the logger, and the result is -1.
    int FindAgain(const LoggerStore &store, const std::function<void(const QString &text)> &tell) const;
};
// The record at the row, held; nothing when the row holds none.
std::optional<HeldRecord> Hold(const LoggerStore &store, int row);

// The text a command shows when its logger left the list meanwhile.
QString GoneText(const QString &name);

} // namespace RowShift
