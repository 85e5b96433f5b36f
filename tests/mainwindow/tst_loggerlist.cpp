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

// What the columns ask for: a path of 200 px in the name column (its
// header 40 px) beside 300 px of the others.
constexpr ColumnWidths kWanted{20, 24, 200, 96, 30, 30, 40, 30, 30};
constexpr int kNameLeast = 40;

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
    void userWidthsKept_data();
    void userWidthsKept();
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
    ColumnFit fit;
    fit.wanted = kWanted;
    fit.nameLeast = kNameLeast;
    fit.room = room;
    // Widths the list had before count for nothing in columns the user left
    // alone.
    fit.widths.fill(77);
    ColumnWidths expected = kWanted;
    expected[kColumnName] = name;
    QCOMPARE(FitColumnWidths(fit), expected);
}

void TestLoggerList::userWidthsKept_data()
{
    // The list was last fitted 600 px wide to the columns' wants above; then
    // the user dragged one column's edge, and the list is filled again with
    // one column's cells asking for what they ask now.
    QTest::addColumn<int>("sized");     // the column the user sized, -1 none
    QTest::addColumn<int>("userWidth"); // the width the user gave it
    QTest::addColumn<int>("changed");   // the column whose cells changed, -1 none
    QTest::addColumn<int>("asks");      // what it asks for now
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("widths");

    // Fills after a configuration read: the same cells.
    QTest::newRow("serial widened") << int(kColumnSerial) << 150 << -1 << 0 << 600
                                    << QList<int>{20, 24, 246, 150, 30, 30, 40, 30, 30};
    QTest::newRow("serial narrowed below its cells") << int(kColumnSerial) << 60 << -1 << 0 << 600
                                                     << QList<int>{20, 24, 336, 60, 30, 30, 40, 30, 30};
    QTest::newRow("name narrowed") << int(kColumnName) << 100 << -1 << 0 << 600
                                   << QList<int>{20, 24, 100, 96, 30, 30, 40, 30, 30};
    QTest::newRow("name widened past the list") << int(kColumnName) << 700 << -1 << 0 << 600
                                                << QList<int>{20, 24, 700, 96, 30, 30, 40, 30, 30};
    // The name column gives up its room beyond its path, never its path:
    // the list scrolls by what the user's widths take beyond that.
    QTest::newRow("serial widened past the name's spare room") << int(kColumnSerial) << 300 << -1 << 0 << 600
                                                               << QList<int>{20, 24, 200, 300, 30, 30, 40, 30, 30};
    QTest::newRow("alarm column widened past the list")
        << int(kColumnBallHH) << 400 << -1 << 0 << 600 << QList<int>{20, 24, 200, 96, 30, 30, 40, 30, 400};
    // With the path cut already, the name keeps what it had.
    QTest::newRow("serial widened, the list narrower") << int(kColumnSerial) << 150 << -1 << 0 << 400
                                                       << QList<int>{20, 24, 100, 150, 30, 30, 40, 30, 30};
    QTest::newRow("serial narrowed, the list narrower") << int(kColumnSerial) << 60 << -1 << 0 << 400
                                                        << QList<int>{20, 24, 136, 60, 30, 30, 40, 30, 30};

    // A longer serial number read.
    QTest::newRow("serial narrowed, a longer serial") << int(kColumnSerial) << 60 << int(kColumnSerial) << 110
                                                      << 600 << QList<int>{20, 24, 286, 110, 30, 30, 40, 30, 30};
    QTest::newRow("serial widened, a longer serial within it")
        << int(kColumnSerial) << 150 << int(kColumnSerial) << 110 << 600
        << QList<int>{20, 24, 246, 150, 30, 30, 40, 30, 30};
    QTest::newRow("serial widened, a serial longer than that")
        << int(kColumnSerial) << 150 << int(kColumnSerial) << 170 << 600
        << QList<int>{20, 24, 226, 170, 30, 30, 40, 30, 30};
    QTest::newRow("serial narrowed, a shorter serial") << int(kColumnSerial) << 60 << int(kColumnSerial) << 80
                                                       << 600 << QList<int>{20, 24, 336, 60, 30, 30, 40, 30, 30};

    // A longer path listed.
    QTest::newRow("name narrowed, a longer path") << int(kColumnName) << 100 << int(kColumnName) << 260 << 600
                                                  << QList<int>{20, 24, 260, 96, 30, 30, 40, 30, 30};
    QTest::newRow("name narrowed, a path longer than the list")
        << int(kColumnName) << 100 << int(kColumnName) << 900 << 600
        << QList<int>{20, 24, 300, 96, 30, 30, 40, 30, 30};
    QTest::newRow("name narrowed below the room left, a path longer than the list")
        << int(kColumnName) << 100 << int(kColumnName) << 900 << 380
        << QList<int>{20, 24, 100, 96, 30, 30, 40, 30, 30};
    QTest::newRow("serial widened, a path longer than the list")
        << int(kColumnSerial) << 150 << int(kColumnName) << 900 << 600
        << QList<int>{20, 24, 300, 150, 30, 30, 40, 30, 30};
    QTest::newRow("name widened, a longer path") << int(kColumnName) << 500 << int(kColumnName) << 260 << 600
                                                 << QList<int>{20, 24, 500, 96, 30, 30, 40, 30, 30};

    // Columns the user left alone follow their cells both ways.
    QTest::newRow("serial widened, a tenth row numbered") << int(kColumnSerial) << 150 << int(kColumnNumber) << 28
                                                          << 600 << QList<int>{28, 24, 238, 150, 30, 30, 40, 30, 30};
    QTest::newRow("name narrowed, rows removed") << int(kColumnName) << 100 << int(kColumnNumber) << 14 << 600
                                                 << QList<int>{14, 24, 100, 96, 30, 30, 40, 30, 30};
    QTest::newRow("nothing sized, a longer serial") << -1 << 0 << int(kColumnSerial) << 110 << 600
                                                    << QList<int>{20, 24, 286, 110, 30, 30, 40, 30, 30};
}

void TestLoggerList::userWidthsKept()
{
    QFETCH(int, sized);
    QFETCH(int, userWidth);
    QFETCH(int, changed);
    QFETCH(int, asks);
    QFETCH(int, room);
    QFETCH(QList<int>, widths);

    ColumnFit fit;
    fit.wantedBefore = kWanted;
    fit.wanted = kWanted;
    if (changed >= 0)
        fit.wanted[size_t(changed)] = asks;
    fit.nameLeast = kNameLeast;
    fit.room = room;
    // As the last fit left them.
    fit.widths = kWanted;
    fit.widths[kColumnName] = 300;
    if (sized >= 0) {
        fit.widths[size_t(sized)] = userWidth;
        fit.sizedByUser[size_t(sized)] = true;
    }
    const ColumnWidths fitted = FitColumnWidths(fit);
    QCOMPARE(QList<int>(fitted.begin(), fitted.end()), widths);
}

QTEST_GUILESS_MAIN(TestLoggerList)
#include "tst_loggerlist.moc"
