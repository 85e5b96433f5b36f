#include "link/loggerstore.h"

#include "link/ccomm.h"
#include "support/fakelinkhost.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

// The records store: a Locked object keeps other threads out until it
// ends, the same thread may lock again, the single-record operations
// leave the list alone when their row or port is not there, and every
// record that enters the list gets a number no other record gets.
class TestLoggerStore : public QObject {
    Q_OBJECT

private slots:
    void lockedHoldsOtherThreadsOut();
    void sameThreadLocksAgain();
    void rowOperations_data();
    void rowOperations();
    void editByPort_data();
    void editByPort();
    void listNumbers();
    void newLoggerOnPort();
};

namespace {

// Three records: two live loggers and a data file, which has no port.
void Fill(LoggerStore &store)
{
    const QStringList ports{"ttyUSB0", "", "ttyUSB1"};
    for (const QString &port : ports) {
        LoggerRecord record;
        record.portName = port;
        record.serialNumber = port.isEmpty() ? QStringLiteral("file") : QStringLiteral("S-") + port;
        store.Append(record);
    }
}

} // namespace

void TestLoggerStore::lockedHoldsOtherThreadsOut()
{
    LoggerStore store;
    Fill(store);
    std::atomic<bool> editing{false};
    bool edited = false;
    std::unique_ptr<QThread> thread;
    {
        const LoggerStore::Locked locked = store.Lock();
        thread.reset(QThread::create([&] {
            editing = true;
            edited = store.Edit(0, [](LoggerRecord &record) { record.readings.comment += QStringLiteral("+thread"); });
        }));
        thread->start();
        QTRY_VERIFY(editing);
        QCOMPARE(locked->at(0).readings.comment, QString());
        // Written last while locked: an edit that did not wait is
        // overwritten here, one that waited adds to it.
        (*locked)[0].readings.comment = QStringLiteral("held");
    }
    QVERIFY(thread->wait());
    QVERIFY(edited);
    QCOMPARE(store.Copy(0)->readings.comment, QStringLiteral("held+thread"));
}

void TestLoggerStore::sameThreadLocksAgain()
{
    // Decoders run under a Locked object and call accessors that lock
    // again; that must not hang.
    LoggerStore store;
    Fill(store);
    const LoggerStore::Locked locked = store.Lock();
    QVERIFY(store.Edit(2, [](LoggerRecord &record) { record.readings.comment = QStringLiteral("nested"); }));
    QCOMPARE(store.Copy(2)->readings.comment, QStringLiteral("nested"));
    QCOMPARE(store.Count(), 3);
    QCOMPARE(store.Append(LoggerRecord()), 3);
    QCOMPARE(locked->size(), 4);
}

void TestLoggerStore::rowOperations_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("serial"); // empty: no such row

    QTest::newRow("first") << 0 << "S-ttyUSB0";
    QTest::newRow("file record") << 1 << "file";
    QTest::newRow("last") << 2 << "S-ttyUSB1";
    QTest::newRow("no current row") << -1 << "";
    QTest::newRow("one past the end") << 3 << "";
}

void TestLoggerStore::rowOperations()
{
    QFETCH(int, row);
    QFETCH(QString, serial);

    LoggerStore store;
    Fill(store);
    const bool present = !serial.isEmpty();

    const std::unique_ptr<LoggerRecord> copy = store.Copy(row);
    QCOMPARE(copy != nullptr, present);
    if (copy)
        QCOMPARE(copy->serialNumber, serial);

    bool ran = false;
    QCOMPARE(store.Edit(row,
                        [&](LoggerRecord &record) {
                            ran = true;
                            record.readings.comment = QStringLiteral("edited");
                        }),
             present);
    QCOMPARE(ran, present);
    // The edit reached the list itself, and only its row.
    const LoggerStore::ConstLocked locked = std::as_const(store).Lock();
    QCOMPARE(locked->size(), 3);
    for (int i = 0; i < locked->size(); ++i)
        QCOMPARE(locked->at(i).readings.comment, i == row ? QStringLiteral("edited") : QString());
    QCOMPARE(locked.RecordAtRow(row) != nullptr, present);
}

void TestLoggerStore::editByPort_data()
{
    QTest::addColumn<QString>("removePort"); // empty: none removed
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("editedRow"); // -1: none

    QTest::newRow("live logger") << "" << "ttyUSB1" << 2;
    QTest::newRow("after an earlier row is removed") << "ttyUSB0" << "ttyUSB1" << 1;
    QTest::newRow("gone logger") << "ttyUSB1" << "ttyUSB1" << -1;
    QTest::newRow("empty port never edits a file") << "" << "" << -1;
}

void TestLoggerStore::editByPort()
{
    QFETCH(QString, removePort);
    QFETCH(QString, port);
    QFETCH(int, editedRow);

    LoggerStore store;
    Fill(store);
    if (!removePort.isEmpty()) {
        const LoggerStore::Locked locked = store.Lock();
        locked->removeAt(locked.RowOfPort(removePort));
    }

    QCOMPARE(store.EditByPort(port, [](LoggerRecord &record) { record.readings.comment = QStringLiteral("edited"); }),
             editedRow >= 0);
    const LoggerStore::ConstLocked locked = std::as_const(store).Lock();
    for (int i = 0; i < locked->size(); ++i)
        QCOMPARE(locked->at(i).readings.comment, i == editedRow ? QStringLiteral("edited") : QString());
}

void TestLoggerStore::listNumbers()
{
    LoggerStore store;
    Fill(store);
    const auto numberAt = [&store](int row) { return store.Lock()->at(row).listId; };
    const QList<quint64> first{numberAt(0), numberAt(1), numberAt(2)};
    QVERIFY(!first.contains(0));
    QCOMPARE(QSet<quint64>(first.begin(), first.end()).size(), 3);

    // Kept by what reads or changes the record: a copy, an edit, a copy
    // edited and written back.
    QCOMPARE(store.Copy(1)->listId, first.at(1));
    std::unique_ptr<LoggerRecord> copy = store.Copy(2);
    copy->serialNumber = QStringLiteral("S-read");
    QVERIFY(store.Edit(2, [&copy](LoggerRecord &live) { live = *copy; }));
    QCOMPARE(numberAt(2), first.at(2));

    // The record of the last row goes and comes again, as a logger plugged
    // in again, and a copy of a listed record is appended: each is a record
    // of its own, under a number never given before, also after the list
    // was emptied.
    QList<quint64> given = first;
    const std::unique_ptr<LoggerRecord> last = store.Copy(2);
    store.Lock()->removeLast();
    QCOMPARE(store.Append(*last), 2);
    QCOMPARE(store.Append(*store.Copy(0)), 3);
    given << numberAt(2) << numberAt(3);
    store.Lock()->clear();
    QCOMPARE(store.Append(*last), 0);
    given << numberAt(0);
    QVERIFY(!given.contains(0));
    QCOMPARE(QSet<quint64>(given.begin(), given.end()).size(), given.size());

    // Found by its number, the hint passed over when it holds another; a
    // record put into the list past the store has none and is never found.
    const LoggerStore::Locked locked = store.Lock();
    locked->prepend(LoggerRecord());
    QCOMPARE(locked.RowOfRecord(given.last(), 0), 1);
    QCOMPARE(locked.RowOfRecord(given.last(), 1), 1);
    QCOMPARE(locked.RowOfRecord(first.at(0), 1), -1);
    QCOMPARE(locked.RowOfRecord(0, 0), -1);
}

void TestLoggerStore::newLoggerOnPort()
{
    LoggerStore store;
    Fill(store);
    FakeLinkHost host;
    CComm linkObject(&host, 2, QStringLiteral("ttyUSB1"));
    CComm *const link = &linkObject;
    QVERIFY(store.Edit(2, [link](LoggerRecord &record) {
        // What the one before held: its link's place, its identity and
        // readings, and what was done with them.
        record.link = link;
        record.flowControl = 1;
        record.linkWanted = true;
        record.ready = record.dataPresent = record.saved = record.emailSent = true;
        record.passwordAccepted = record.readWithoutPassword = true;
        record.downloadedCount = record.sampleCount = 3;
        record.readings.samples[0] = 215;
        record.filePath = record.pdfPath = QStringLiteral("/data/S-ttyUSB1.wlg");
        record.autoPhase = LoggerRecord::AutoPhase::StepsRun;
        record.configReads = 4;
        record.expectedSerial = QStringLiteral("S-new");
        record.erasedFirmware = 306;
        record.programming = LoggerRecord::Programming::Written;
        record.readings.cursor1 = 1;
        record.readings.viewStored = true;
    }));
    const quint64 before = store.Lock()->at(2).listId;
    const std::unique_ptr<LoggerRecord> other = store.Copy(0);

    QVERIFY(store.StartNewLoggerOnPort(QStringLiteral("ttyUSB1")));
    const std::unique_ptr<LoggerRecord> fresh = store.Copy(2);
    const std::unique_ptr<LoggerRecord> attached = LoggerRecord::OnPort(QStringLiteral("ttyUSB1"), link, 1);
    // A number never given before; the port, the link and its setting kept;
    // everything else as the port scanner's new record has it.
    QVERIFY(fresh->listId > before);
    fresh->listId = 0;
    QVERIFY(std::memcmp(&fresh->readings.samples, &attached->readings.samples, sizeof fresh->readings.samples) == 0);
    QCOMPARE(fresh->link, link);
    QCOMPARE(fresh->portName, attached->portName);
    QCOMPARE(fresh->flowControl, 1);
    QVERIFY(fresh->linkWanted);
    for (const auto &[name, value] : {std::pair{"ready", fresh->ready}, {"dataPresent", fresh->dataPresent},
                                      {"saved", fresh->saved}, {"emailSent", fresh->emailSent},
                                      {"passwordAccepted", fresh->passwordAccepted},
                                      {"readWithoutPassword", fresh->readWithoutPassword},
                                      {"viewStored", fresh->readings.viewStored}})
        QVERIFY2(!value, name);
    QCOMPARE(fresh->downloadedCount, 0);
    QCOMPARE(fresh->sampleCount, 0);
    QCOMPARE(fresh->filePath, QString());
    QCOMPARE(fresh->pdfPath, QString());
    QCOMPARE(fresh->serialNumber, QString());
    QCOMPARE(fresh->configReads, 0u);
    QCOMPARE(fresh->readings.cursor1, 0);
    QVERIFY(!fresh->expectedSerial);
    QCOMPARE(fresh->erasedFirmware, quint16(0));
    QVERIFY(fresh->programming == LoggerRecord::Programming::None);
    QVERIFY(fresh->autoPhase == LoggerRecord::AutoPhase::Idle);

    // The other records are left alone; no port, no new logger.
    QCOMPARE(store.Copy(0)->listId, other->listId);
    QCOMPARE(store.Copy(0)->serialNumber, other->serialNumber);
    QVERIFY(!store.StartNewLoggerOnPort(QStringLiteral("ttyUSB9")));
    QVERIFY(!store.StartNewLoggerOnPort(QString()));
    QCOMPARE(store.Copy(1)->serialNumber, QStringLiteral("file"));
}

QTEST_GUILESS_MAIN(TestLoggerStore)
#include "tst_loggerstore.moc"
