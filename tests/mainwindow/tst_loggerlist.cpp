#include "mainwindow/loggerlist.h"

#include "link/loggerrecord.h"

#include <QtTest>

using namespace LoggerList;

namespace {

LoggerRecord Logger(const QString &port, const QString &serial, quint32 status)
{
    LoggerRecord record;
    record.portName = port;
    record.serialNumber = serial;
    record.statusWord = status;
    return record;
}

LoggerRecord DataFile(const QString &path)
{
    LoggerRecord record;
    record.fromFile = true;
    record.filePath = path;
    record.serialNumber = path;
    return record;
}

// The five alarm-ball cells as letters: B blue, G green, R red, . none.
QString Balls(const RowCells &cells)
{
    QString balls;
    for (int column = kColumnBallLL; column <= kColumnBallHH; ++column) {
        const QString &icon = cells[size_t(column)].icon;
        balls += icon.isEmpty()                      ? QLatin1Char('.')
                 : icon == QLatin1String(kBallBlue)  ? QLatin1Char('B')
                 : icon == QLatin1String(kBallGreen) ? QLatin1Char('G')
                 : icon == QLatin1String(kBallRed)   ? QLatin1Char('R')
                                                     : QLatin1Char('?');
        if (!cells[size_t(column)].text.isEmpty())
            balls += QLatin1Char('!');
    }
    return balls;
}

QStringList Names(const QList<LoggerRecord> &records)
{
    QStringList names;
    for (const LoggerRecord &record : records)
        names << (record.portName.isEmpty() ? record.filePath : record.portName);
    return names;
}

} // namespace

class TestLoggerList : public QObject {
    Q_OBJECT

private slots:
    void headerLabels();
    void alarmBalls_data();
    void alarmBalls();
    void rowByKind_data();
    void rowByKind();
    void refreshPlan_data();
    void refreshPlan();
    void closeAllKeepsLoggersInOrder_data();
    void closeAllKeepsLoggersInOrder();
    void selectedRowsOncePerRow();
    void columnWidths_data();
    void columnWidths();
};

void TestLoggerList::headerLabels()
{
    QCOMPARE(HeaderLabels(QStringLiteral("Name"), QStringLiteral("Serial #")),
             QStringList({"#", "T", "Name", "Serial", "LL", "L", "OK", "H", "HH"}));
    // Every " #" goes, wherever a translation puts it.
    QCOMPARE(HeaderLabels(QStringLiteral("Nom"), QStringLiteral("N° # série #")).at(3),
             QStringLiteral("N° série"));
}

void TestLoggerList::alarmBalls_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("balls"); // LL L OK H HH

    QTest::newRow("no alarm") << "A1" << quint32(0) << "..G..";
    QTest::newRow("high-high and low-low") << "A1" << quint32(0x12) << "B...R";
    QTest::newRow("high") << "A1" << quint32(0x04) << "...R.";
    QTest::newRow("low") << "A1" << quint32(0x08) << ".B...";
    QTest::newRow("all four") << "A1" << quint32(0x1E) << "BB.RR";
    QTest::newRow("only bits outside the alarms") << "A1" << quint32(0x1E1) << "..G..";
    QTest::newRow("no serial yet, alarms set") << "" << quint32(0x1E) << ".....";
    QTest::newRow("no serial yet, no alarm") << "" << quint32(0) << ".....";
}

void TestLoggerList::alarmBalls()
{
    QFETCH(QString, serial);
    QFETCH(quint32, status);
    QFETCH(QString, balls);
    const RowCells cells = CellsOf(Logger(QStringLiteral("COM3"), serial, status), 0);
    QCOMPARE(Balls(cells), balls);
}

void TestLoggerList::rowByKind_data()
{
    QTest::addColumn<int>("kind"); // 0 live serial, 1 USB logger, 2 data file
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("name");

    QTest::newRow("live logger") << 0 << 0 << "1" << kLoggerIcon << "COM3";
    QTest::newRow("usb logger") << 1 << 4 << "5" << kFileIcon << "/media/TALLO/data.wlg";
    QTest::newRow("data file") << 2 << 11 << "12" << kFileIcon << "/home/u/trip.wlg";
}

void TestLoggerList::rowByKind()
{
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(QString, number);
    QFETCH(QString, icon);
    QFETCH(QString, name);

    LoggerRecord record;
    record.serialNumber = QStringLiteral("S123");
    if (kind == 0) {
        record.portName = QStringLiteral("COM3");
        record.filePath = QStringLiteral("/ignored.wlg");
    } else if (kind == 1) {
        record.rawImageFile = true;
        record.filePath = QStringLiteral("/media/TALLO/data.wlg");
    } else {
        record.fromFile = true;
        record.filePath = QStringLiteral("/home/u/trip.wlg");
    }
    const RowCells cells = CellsOf(record, row);
    QCOMPARE(cells[kColumnNumber].text, number);
    QVERIFY(cells[kColumnNumber].centred);
    QCOMPARE(cells[kColumnType].icon, icon);
    QVERIFY(cells[kColumnType].text.isEmpty());
    QCOMPARE(cells[kColumnName].text, name);
    QVERIFY(!cells[kColumnName].centred);
    QCOMPARE(cells[kColumnSerial].text, QStringLiteral("S123"));
    QVERIFY(!cells[kColumnSerial].centred);
    QVERIFY(cells[kColumnBallOk].centred);
}

void TestLoggerList::refreshPlan_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("tableRows");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("listChanged");
    QTest::addColumn<int>("plan");

    QTest::newRow("unchanged") << false << 3 << 3 << false << int(Refresh::None);
    QTest::newRow("contents changed") << false << 3 << 3 << true << int(Refresh::Refill);
    QTest::newRow("record added") << false << 3 << 4 << false << int(Refresh::Rebuild);
    QTest::newRow("record removed") << false << 3 << 2 << true << int(Refresh::Rebuild);
    QTest::newRow("forced") << true << 3 << 3 << false << int(Refresh::Rebuild);
    QTest::newRow("empty list, empty table") << false << 0 << 0 << false << int(Refresh::None);
}

void TestLoggerList::refreshPlan()
{
    QFETCH(bool, force);
    QFETCH(int, tableRows);
    QFETCH(int, records);
    QFETCH(bool, listChanged);
    QFETCH(int, plan);
    QCOMPARE(int(PlanRefresh(force, tableRows, records, listChanged)), plan);
}

void TestLoggerList::closeAllKeepsLoggersInOrder_data()
{
    QTest::addColumn<QStringList>("records"); // "f:" a data file, else a port
    QTest::addColumn<int>("scanned");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QList<int>>("removed");

    QTest::newRow("logger between two files")
        << QStringList{"f:a", "COM3", "f:b"} << 3 << QStringList{"COM3"} << QList<int>{0, 2};
    QTest::newRow("only loggers") << QStringList{"COM3", "COM4"} << 2
                                  << QStringList{"COM3", "COM4"} << QList<int>{};
    QTest::newRow("files in a row")
        << QStringList{"f:a", "f:b", "f:c", "COM5", "f:d", "COM6"} << 6
        << QStringList{"COM5", "COM6"} << QList<int>{0, 1, 2, 4};
    QTest::newRow("record attached after the last refresh")
        << QStringList{"f:a", "COM3", "f:new"} << 2 << QStringList{"COM3", "new"}
        << QList<int>{0};
    QTest::newRow("table longer than the list")
        << QStringList{"f:a"} << 5 << QStringList{} << QList<int>{0};
    QTest::newRow("empty list") << QStringList{} << 0 << QStringList{} << QList<int>{};
}

void TestLoggerList::closeAllKeepsLoggersInOrder()
{
    QFETCH(QStringList, records);
    QFETCH(int, scanned);
    QFETCH(QStringList, remaining);
    QFETCH(QList<int>, removed);

    QList<LoggerRecord> list;
    for (const QString &name : records) {
        if (name.startsWith(QLatin1String("f:")))
            list.append(DataFile(name.mid(2)));
        else
            list.append(Logger(name, name, 0));
    }
    QCOMPARE(RemoveFileRecords(list, scanned), removed);
    QCOMPARE(Names(list), remaining);
}

void TestLoggerList::selectedRowsOncePerRow()
{
    // A whole-row selection reports every cell; rows come in the order the
    // table reports them.
    QCOMPARE(DistinctRows({2, 2, 2, 0, 0, 2, 1}), QList<int>({2, 0, 1}));
    QCOMPARE(DistinctRows({}), QList<int>());
}

void TestLoggerList::columnWidths_data()
{
    // What the columns ask for: a path of 200 px in the name column (its
    // header 40 px) beside 300 px of the others.
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("name"); // the name column's width
    QTest::newRow("room to spare") << 600 << 300;
    QTest::newRow("room for the path") << 500 << 200;
    QTest::newRow("path cut") << 380 << 80;
    QTest::newRow("no room for the name's header") << 320 << 40;
    QTest::newRow("list not laid out") << 0 << 40;
}

void TestLoggerList::columnWidths()
{
    QFETCH(int, room);
    QFETCH(int, name);
    const ColumnWidths wanted{20, 24, 200, 96, 30, 30, 40, 30, 30};
    ColumnWidths expected = wanted;
    expected[kColumnName] = name;
    QCOMPARE(FitColumnWidths(wanted, 40, room), expected);
}

QTEST_GUILESS_MAIN(TestLoggerList)
#include "tst_loggerlist.moc"
