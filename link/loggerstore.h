#pragma once

#include "link/loggerrecord.h"

#include <QList>
#include <QRecursiveMutex>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

// The records of the logger list and the one lock that guards them. Link
// threads write their own record while they decode replies and download;
// the GUI thread adds, removes, reorders and edits records, the views and
// the file store read them. Nobody names the mutex: every access goes
// through the operations below, so who holds the lock is read here.
//
// Holders of the lock:
// - a Locked object (from Lock) for as long as it lives: compound work that
//   must see one consistent list (finding a record and changing it, filling
//   the views from several records, appending and taking the row);
// - Copy, Edit, EditByPort, Count, Append and StartNewLoggerOnPort for the
//   one call;
// - LinkHost for its found ports, link errors, typed passwords and the
//   records waiting for the password dialog, which change together with
//   the list (a found port counts as in use until its record is
//   appended).
//
// The lock is recursive: decoders and link services run under a Locked
// object and call LinkHost accessors (the typed password, the record
// flags, the program times) that take the lock again, and the GUI thread
// edits a record under the lock in code that also calls them.
class LoggerStore {
public:
    // Holds the lock while alive. Records reached through it, and pointers
    // to them, are valid until it ends or the list changes.
    template <typename List>
    class BasicLocked {
    public:
        using Record = std::conditional_t<std::is_const_v<List>, const LoggerRecord, LoggerRecord>;
        using Recording =
            std::conditional_t<std::is_const_v<List>, const LoggerRecord::Readings, LoggerRecord::Readings>;

        BasicLocked(List &list, QRecursiveMutex &mutex) : m_list(list), m_mutex(mutex) { m_mutex.lock(); }
        ~BasicLocked() { m_mutex.unlock(); }
        BasicLocked(const BasicLocked &) = delete;
        BasicLocked &operator=(const BasicLocked &) = delete;

        List &operator*() const { return m_list; }
        List *operator->() const { return &m_list; }

        // Record at a row of the list, null for -1 or a row past the end.
        Record *RecordAtRow(int row) const
        {
            return row < 0 || row >= m_list.size() ? nullptr : &m_list[row];
        }
        // The recording of the record at a row, for the outputs, which take
        // nothing else of a record; null as for RecordAtRow.
        Recording *ReadingsAtRow(int row) const
        {
            Record *record = RecordAtRow(row);
            return record != nullptr ? &record->readings : nullptr;
        }
        // Row of the live logger on a port, the stable identity of a link;
        // -1 when it is gone, and for an empty name (files and the USB model
        // have no port).
        int RowOfPort(const QString &portName) const
        {
            if (portName.isEmpty())
                return -1;
            for (int row = 0; row < m_list.size(); ++row) {
                if (m_list.at(row).portName == portName)
                    return row;
            }
            return -1;
        }
        Record *FindByPort(const QString &portName) const { return RecordAtRow(RowOfPort(portName)); }
        // Row of the record with the list's number `listId`, `hint` looked
        // at first; -1 when it has left the list, and for 0 (a record that
        // was never in it).
        int RowOfRecord(quint64 listId, int hint) const
        {
            if (listId == 0)
                return -1;
            if (const LoggerRecord *atHint = RecordAtRow(hint); atHint && atHint->listId == listId)
                return hint;
            for (int row = 0; row < m_list.size(); ++row) {
                if (m_list.at(row).listId == listId)
                    return row;
            }
            return -1;
        }

    private:
        List &m_list;
        QRecursiveMutex &m_mutex;
    };
    using Locked = BasicLocked<QList<LoggerRecord>>;
    using ConstLocked = BasicLocked<const QList<LoggerRecord>>;

    LoggerStore() = default;
    LoggerStore(const LoggerStore &) = delete;
    LoggerStore &operator=(const LoggerStore &) = delete;

    Locked Lock() { return Locked(m_records, m_mutex); }
    ConstLocked Lock() const { return ConstLocked(m_records, m_mutex); }

    // A copy of the record at `row`, for work done without the lock (a
    // record is too big for the stack); null past the end.
    std::unique_ptr<LoggerRecord> Copy(int row) const;
    // A copy of the recording of the record at `row`, for the outputs, which
    // take nothing else of a record; null past the end, and for a record
    // that holds no readings to show (LoggerRecord::HoldsReadings).
    std::unique_ptr<LoggerRecord::Readings> CopyReadings(int row) const;
    // Runs `edit` on the record at `row` under the lock; false, without
    // running it, when there is no such row.
    bool Edit(int row, const std::function<void(LoggerRecord &)> &edit);
    // The same for the live logger on `portName`; false when it is gone.
    bool EditByPort(const QString &portName, const std::function<void(LoggerRecord &)> &edit);
    int Count() const;
    // Appends a copy of `record` under a list number of its own; the row it
    // got. Every record enters the list here: one appended to the list
    // directly has no number, and a command that asks something before it
    // acts never finds it again.
    int Append(const LoggerRecord &record);
    // The live logger on `portName` is another than the one its record was
    // made for (put in its place while the port stayed): the record starts
    // afresh as a newly attached logger's under a list number of its own,
    // so a command that holds the one before finds it gone. Only what
    // belongs to the port and its link stays: the port, the link, its flow
    // control and whether it is wanted or being dropped. False when no
    // record is on the port.
    bool StartNewLoggerOnPort(const QString &portName);

private:
    QList<LoggerRecord> m_records;
    // The last list number given; guarded by the lock.
    quint64 m_lastListId = 0;
    mutable QRecursiveMutex m_mutex;
};
