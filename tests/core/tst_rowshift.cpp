#include "core/rowshift.h"

#include "link/loggerstore.h"

#include <QtTest>

namespace {

LoggerRecord Logger(const QString &port, const QString &serial)
{
    LoggerRecord record;
    record.portName = port;
    record.serialNumber = serial;
    return record;
}

LoggerRecord DataFile(const QString &source, const QString &serial)
{
    LoggerRecord record;
    record.fromFile = true;
    record.sourcePath = source;
    record.filePath = QFileInfo(source).fileName();
    record.serialNumber = serial;
    return record;
}

} // namespace

class TestRowShift : public QObject {
    Q_OBJECT
private slots:
    void rowAfterRemoval_data();
    void rowAfterRemoval();
    void rowsAfterRemoval();
    void recordFoundAgain_data();
    void recordFoundAgain();
    void heldRecordGoneIsTold();
};

void TestRowShift::rowAfterRemoval_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("after");
    QTest::newRow("before every removed row") << 1 << QList<int>{2, 4} << 1;
    QTest::newRow("between removed rows") << 3 << QList<int>{2, 4} << 2;
    QTest::newRow("after every removed row") << 5 << QList<int>{0, 2, 4} << 2;
    QTest::newRow("removed itself") << 2 << QList<int>{2} << -1;
    QTest::newRow("no row") << -1 << QList<int>{0} << -1;
    QTest::newRow("nothing removed") << 3 << QList<int>{} << 3;
}

void TestRowShift::rowAfterRemoval()
{
    QFETCH(int, row);
    QFETCH(QList<int>, removed);
    QFETCH(int, after);
    QCOMPARE(RowShift::RowAfterRemoval(row, removed), after);
}

void TestRowShift::rowsAfterRemoval()
{
    // Rows that went are dropped, the others keep their order.
    QCOMPARE(RowShift::RowsAfterRemoval({4, 1, 2, 0}, {1, 3}), (QList<int>{2, 1, 0}));
}

void TestRowShift::recordFoundAgain_data()
{
    // The list now, by names: A and B serial loggers, C a data file, "B
    // saved" B after a save, D another logger on B's port. The record
    // looked for is B, held at row 1.
    QTest::addColumn<QStringList>("now");
    QTest::addColumn<int>("found");
    QTest::newRow("unchanged") << QStringList{"A", "B", "C"} << 1;
    QTest::newRow("a row before it went") << QStringList{"B", "C"} << 0;
    QTest::newRow("it went") << QStringList{"A", "C"} << -1;
    QTest::newRow("saved meanwhile") << QStringList{"A", "B saved", "C"} << 1;
    QTest::newRow("another logger on its port") << QStringList{"A", "D", "C"} << -1;
    QTest::newRow("empty list") << QStringList{} << -1;
}

void TestRowShift::recordFoundAgain()
{
    QFETCH(QStringList, now);
    QFETCH(int, found);
    const QString portB = QStringLiteral("/dev/ttyB");
    QList<LoggerRecord> list;
    for (const QString &name : now) {
        if (name == QLatin1String("A"))
            list << Logger(QStringLiteral("/dev/ttyA"), QStringLiteral("SN-A"));
        else if (name == QLatin1String("C"))
            list << DataFile(QStringLiteral("/data/c.wlg"), QStringLiteral("SN-C"));
        else if (name == QLatin1String("D"))
            list << Logger(portB, QStringLiteral("SN-D"));
        else
            list << Logger(portB, QStringLiteral("SN-B"));
        if (name == QLatin1String("B saved"))
            list.last().filePath = QStringLiteral("/data/SN-B.wlg");
    }
    const RowShift::RecordKey key = RowShift::KeyOf(Logger(portB, QStringLiteral("SN-B")));
    QCOMPARE(RowShift::FindRecord(list, key, 1), found);
}

void TestRowShift::heldRecordGoneIsTold()
{
    LoggerStore store;
    LoggerRecord logger = Logger(QStringLiteral("/dev/ttyA"), QStringLiteral("SN-A"));
    store.Append(logger);
    logger = Logger(QStringLiteral("/dev/ttyB"), QString());
    logger.description = QStringLiteral("Cold room");
    store.Append(logger);
    store.Append(DataFile(QStringLiteral("/data/c.wlg"), QStringLiteral("SN-C")));
    const std::optional<RowShift::HeldRecord> unread = RowShift::Hold(store, 1);
    const std::optional<RowShift::HeldRecord> file = RowShift::Hold(store, 2);
    QVERIFY(unread && file && !RowShift::Hold(store, 3));
    QStringList told;
    const auto tell = [&told](const QString &text) { told << text; };

    // The logger's serial number read meanwhile: still the same logger.
    store.Edit(1, [](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-B"); });
    store.Lock()->removeFirst();
    QCOMPARE(unread->FindAgain(store, tell), 0);
    QCOMPARE(file->FindAgain(store, tell), 1);
    QVERIFY(told.isEmpty());

    // Gone: told once, by the port and description it was known by (no
    // serial number had been read), and the file by its serial number.
    store.Lock()->clear();
    QCOMPARE(unread->FindAgain(store, tell), -1);
    QCOMPARE(file->FindAgain(store, tell), -1);
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.at(0).contains(QStringLiteral("/dev/ttyB (Cold room)")), qPrintable(told.at(0)));
    QVERIFY2(told.at(1).contains(QStringLiteral("SN-C")), qPrintable(told.at(1)));
}

QTEST_GUILESS_MAIN(TestRowShift)
#include "tst_rowshift.moc"
