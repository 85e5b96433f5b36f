#include "files/cfilestore.h"

#include "files/appsettings.h"
#include "link/loggerrecord.h"
#include "support/pinnedzone.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

std::unique_ptr<LoggerRecord> ProgrammedRecord()
{
    auto r = std::make_unique<LoggerRecord>();
    r->productCode = "TL-20";
    r->description = "Truck 7 = frozen";
    r->flags = 0x01000010;
    r->intHH = 30.5;
    r->intH = 25;
    r->intL = -2.25;
    r->intLL = -10.123456789;
    r->intConsecutiveDelay = 3;
    r->intTotalDelay = 65535;
    r->humHH = 95;
    r->humH = 80;
    r->humL = 20;
    r->humLL = 10;
    r->humConsecutiveDelay = 1;
    r->humTotalDelay = 2;
    r->extHH = 100;
    r->extH = 50;
    r->extL = -40;
    r->extLL = -50;
    r->extConsecutiveDelay = 4;
    r->extTotalDelay = 5;
    r->intervalSeconds = 300;
    r->startAt = QDateTime(QDate(2024, 3, 9), QTime(7, 5, 42));
    r->stopAt = QDateTime(QDate(2024, 12, 31), QTime(23, 59));
    r->startWait = QDateTime(QDate(2002, 1, 1), QTime(3, 15));
    r->stopAfterReadings = 4000000000u;
    return r;
}

AppSettings Zone()
{
    AppSettings settings;
    settings.timeZone = 5.5f;
    settings.timeZoneIndex = 12;
    settings.timeZoneDaylight = 1;
    return settings;
}

} // namespace

class TestTemplate : public QObject {
    Q_OBJECT

private slots:
    void writesSpelledOutFile();
    void roundTrip();
    void startDelay_data();
    void startDelay();
    void mode_data();
    void mode();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void readRules();
    void datesOnTheWallClock_data();
    void datesOnTheWallClock();
    void malformedRefused_data();
    void malformedRefused();
    void missingFileLeavesRecord();
};

void TestTemplate::writesSpelledOutFile()
{
    const QByteArray expected =
        "[TEMPLATE]\r\r\n"
        "PRODUCTION_CODE=TL-20\r\r\nDESCRIPTION=Truck 7 = frozen\r\r\nMODE=01000010\r\r\n"
        "ALARM_HIGH_HIGH=30.5\r\r\nALARM_HIGH=25\r\r\nALARM_LOW=-2.25\r\r\nALARM_LOW_LOW=-10.1235\r\r\n"
        "CONS_ALARM_DELAY=3\r\r\nTOTAL_ALARM_DELAY=65535\r\r\n"
        "ALARM_HIGH_HIGH_HUM=95\r\r\nALARM_HIGH_HUM=80\r\r\nALARM_LOW_HUM=20\r\r\nALARM_LOW_LOW_HUM=10\r\r\n"
        "CONS_ALARM_DELAY_HUM=1\r\r\nTOTAL_ALARM_DELAY_HUM=2\r\r\n"
        "ALARM_HIGH_HIGH_EXT=100\r\r\nALARM_HIGH_EXT=50\r\r\nALARM_LOW_EXT=-40\r\r\nALARM_LOW_LOW_EXT=-50\r\r\n"
        "CONS_ALARM_DELAY_EXT=4\r\r\nTOTAL_ALARM_DELAY_EXT=5\r\r\n"
        "PRG_INTERVAL=300\r\r\nPRG_START_DATE=2024/03/09 07:05\r\r\nPRG_STOP_DATE=2024/12/31 23:59\r\r\n"
        "PRG_START_DELAY=02-03:15\r\r\nPRG_STOP_AFTER_NB_READING=4000000000\r\r\n"
        "TIME_ZONE=5.5\r\r\nTIME_ZONE_INDEX=12\r\r\nTIME_ZONE_DAYLIGHT=1\r\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xtp");
    CFileStore store(nullptr);
    QVERIFY(store.WriteTemplate(path, *ProgrammedRecord(), Zone()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
    QVERIFY(!store.WriteTemplate(dir.filePath("missing/t.xtp"), *ProgrammedRecord(), Zone()));
}

void TestTemplate::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.xtp");
    CFileStore store(nullptr);
    const auto written = ProgrammedRecord();
    QVERIFY(store.WriteTemplate(path, *written, Zone()));
    auto r = std::make_unique<LoggerRecord>();
    r->productCode = "kept";
    QVERIFY(store.ReadTemplate(path, *r));
    QCOMPARE(r->productCode, QString("kept"));
    QCOMPARE(r->description, written->description);
    QCOMPARE(r->flags, written->flags);
    QCOMPARE(r->intHH, 30.5);
    QCOMPARE(r->intLL, -10.1235);
    QCOMPARE(r->intTotalDelay, quint16(65535));
    QCOMPARE(r->humConsecutiveDelay, quint16(1));
    QCOMPARE(r->extL, -40.0);
    QCOMPARE(r->extTotalDelay, quint16(5));
    QCOMPARE(r->intervalSeconds, 300);
    QCOMPARE(r->startAt, QDateTime(QDate(2024, 3, 9), QTime(7, 5)));
    QCOMPARE(r->stopAt, written->stopAt);
    QCOMPARE(r->startDelayMinutes, quint16(2 * 1440 + 3 * 60 + 15));
    QCOMPARE(r->stopAfterReadings, 4000000000u);
}

void TestTemplate::startDelay_data()
{
    QTest::addColumn<QDateTime>("wait");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::newRow("2 d 3 h 15 min") << QDateTime(QDate(2002, 1, 1), QTime(3, 15)) << "02-03:15" << 3075;
    QTest::newRow("none") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << "00-00:00" << 0;
    QTest::newRow("45 d wraps at 16 bits") << QDateTime(QDate(2045, 1, 1), QTime(23, 59)) << "45-23:59"
                                           << (45 * 1440 + 23 * 60 + 59) % 65536;
    // The longest wait of the USB model, as the page holds it.
    QTest::newRow("22 d") << QDateTime(QDate(2022, 1, 1), QTime(0, 0)) << "22-00:00" << 22 * 1440;
    QTest::newRow("99 d") << QDateTime(QDate(2099, 1, 1), QTime(12, 30)) << "99-12:30"
                          << (99 * 1440 + 12 * 60 + 30) % 65536;
}

void TestTemplate::startDelay()
{
    QFETCH(QDateTime, wait);
    QFETCH(QString, text);
    QFETCH(int, minutes);
    auto r = std::make_unique<LoggerRecord>();
    r->startWait = wait;
    QVERIFY(CFileStore::TemplateText(*r, AppSettings()).contains("\r\nPRG_START_DELAY=" + text + "\r\n"));
    auto back = std::make_unique<LoggerRecord>();
    CFileStore::ApplyTemplateLines({"[TEMPLATE]", "PRG_START_DELAY=" + text}, *back);
    QCOMPARE(int(back->startDelayMinutes), minutes);
    // Back as it was, not in the 1900s.
    QCOMPARE(back->startWait, wait);
}

void TestTemplate::mode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("flags");
    QTest::newRow("bits 4 and 24") << "01000010" << quint32(0x01000010);
    QTest::newRow("lower case") << "0f0000ff" << quint32(0x0F0000FF);
    QTest::newRow("7FFFFFFF") << "7FFFFFFF" << quint32(0x7FFFFFFF);
    QTest::newRow("bit 31 as written") << "80000000" << quint32(0x80000000);
    QTest::newRow("all bits") << "FFFFFFFF" << quint32(0xFFFFFFFF);
}

void TestTemplate::mode()
{
    QFETCH(QString, text);
    QFETCH(quint32, flags);
    auto r = std::make_unique<LoggerRecord>();
    r->flags = 0x123;
    QVERIFY(CFileStore::ApplyTemplateLines({"[TEMPLATE]", "MODE=" + text}, *r));
    QCOMPARE(r->flags, flags);
}

void TestTemplate::writtenValuesReadBack_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("interval");
    QTest::newRow("plain") << quint32(0x01000020) << 600;
    QTest::newRow("bit 31") << quint32(0x81000020) << 600;
    QTest::newRow("negative interval") << quint32(0x01000020) << -5;
    QTest::newRow("largest interval") << quint32(0) << std::numeric_limits<int>::max();
}

void TestTemplate::writtenValuesReadBack()
{
    QFETCH(quint32, flags);
    QFETCH(int, interval);
    auto written = ProgrammedRecord();
    written->flags = flags;
    written->intervalSeconds = interval;
    auto read = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::ApplyTemplateLines(CFileStore::TemplateText(*written, Zone()).split("\r\n"), *read));
    QCOMPARE(read->flags, flags);
    QCOMPARE(read->intervalSeconds, interval);
    // A file written with a signed interval reads the same.
    auto old = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::ApplyTemplateLines({"[TEMPLATE]", QStringLiteral("PRG_INTERVAL=%1").arg(interval)}, *old));
    QCOMPARE(old->intervalSeconds, interval);
}

void TestTemplate::readRules()
{
    auto r = std::make_unique<LoggerRecord>();
    r->intervalSeconds = 60;
    r->startDelayMinutes = 99;
    QVERIFY(CFileStore::ApplyTemplateLines({"PRG_INTERVAL=10", "DESCRIPTION=early", "[TEMPLATE]", "DESCRIPTION=first",
                                            "description=lower", "DESCRIPTION=a=b", "ALARM_HIGH=-2.5",
                                            "PRG_START_DATE=", "PRG_START_DELAY=", "TIME_ZONE=3",
                                            "PRG_STOP_AFTER_NB_READING"},
                                           *r));
    QCOMPARE(r->intervalSeconds, 60);
    QCOMPARE(r->description, QString("a=b"));
    QCOMPARE(r->intH, -2.5);
    QVERIFY(!r->startAt.isValid());
    QVERIFY(!r->startWait.isValid());
    QCOMPARE(r->startDelayMinutes, quint16(99));
    QCOMPARE(r->stopAfterReadings, 0u);
}

void TestTemplate::datesOnTheWallClock_data()
{
    QTest::addColumn<QString>("text");  // Europe/Berlin wall clock
    QTest::addColumn<QString>("shown"); // what the page shows and saves again
    QTest::addColumn<QDateTime>("utc");
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2027, month, day), QTime(hour, minute), Qt::UTC);
    };
    QTest::newRow("winter time") << "2027/01/15 08:00" << "2027/01/15 08:00" << utc(1, 15, 7, 0);
    QTest::newRow("summer time") << "2027/07/01 12:00" << "2027/07/01 12:00" << utc(7, 1, 10, 0);
    // No 02:00 to 02:59 on the day summer time begins: a clock shows an
    // hour later for them.
    QTest::newRow("spring-forward gap") << "2027/03/28 02:30" << "2027/03/28 03:30" << utc(3, 28, 1, 30);
    QTest::newRow("first minute of the gap") << "2027/03/28 02:00" << "2027/03/28 03:00" << utc(3, 28, 1, 0);
    QTest::newRow("last minute of the gap") << "2027/03/28 02:59" << "2027/03/28 03:59" << utc(3, 28, 1, 59);
    QTest::newRow("just after the gap") << "2027/03/28 03:00" << "2027/03/28 03:00" << utc(3, 28, 1, 0);
    // 02:30 twice on the day summer time ends: the first, in summer time.
    QTest::newRow("repeated hour") << "2027/10/31 02:30" << "2027/10/31 02:30" << utc(10, 31, 0, 30);
}

void TestTemplate::datesOnTheWallClock()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QDateTime, utc);
    const PinnedZone zone("Europe/Berlin");
    auto r = std::make_unique<LoggerRecord>();
    QVERIFY(CFileStore::ApplyTemplateLines({"[TEMPLATE]", "PRG_START_DATE=" + text, "PRG_STOP_DATE=" + text}, *r));
    for (const QDateTime &read : {r->startAt, r->stopAt}) {
        QCOMPARE(read.toUTC(), utc);
        QCOMPARE(read.toString("yyyy/MM/dd hh:mm"), shown);
    }
    // Saved again, the file holds what the page shows.
    const QString saved = CFileStore::TemplateText(*r, AppSettings());
    QVERIFY(saved.contains("\r\nPRG_START_DATE=" + shown + "\r\n"));
    QVERIFY(saved.contains("\r\nPRG_STOP_DATE=" + shown + "\r\n"));
}

void TestTemplate::malformedRefused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no header") << QStringList{"DESCRIPTION=x", "MODE=FF"};
    QTest::newRow("mode not hex") << QStringList{"[TEMPLATE]", "DESCRIPTION=x", "MODE=xyz"};
    QTest::newRow("mode beyond 32 bits") << QStringList{"[TEMPLATE]", "MODE=100000000"};
    QTest::newRow("level no number") << QStringList{"[TEMPLATE]", "ALARM_HIGH=abc"};
    QTest::newRow("level infinite") << QStringList{"[TEMPLATE]", "ALARM_HIGH=inf"};
    QTest::newRow("delay beyond 16 bits") << QStringList{"[TEMPLATE]", "CONS_ALARM_DELAY=65536"};
    QTest::newRow("negative delay") << QStringList{"[TEMPLATE]", "TOTAL_ALARM_DELAY_EXT=-1"};
    QTest::newRow("interval beyond 32 bits") << QStringList{"[TEMPLATE]", "PRG_INTERVAL=4294967296"};
    QTest::newRow("count no number") << QStringList{"[TEMPLATE]", "PRG_STOP_AFTER_NB_READING=many"};
    QTest::newRow("date in another pattern") << QStringList{"[TEMPLATE]", "PRG_START_DATE=2024-03-09 07:05"};
    QTest::newRow("date without a time") << QStringList{"[TEMPLATE]", "PRG_STOP_DATE=2024/03/09"};
    QTest::newRow("no such day") << QStringList{"[TEMPLATE]", "PRG_START_DATE=2024/02/30 07:05"};
    QTest::newRow("no such time") << QStringList{"[TEMPLATE]", "PRG_START_DATE=2024/03/09 24:05"};
    QTest::newRow("delay not a delay") << QStringList{"[TEMPLATE]", "PRG_START_DELAY=soon"};
}

void TestTemplate::malformedRefused()
{
    QFETCH(QStringList, lines);
    auto r = std::make_unique<LoggerRecord>();
    r->description = "kept";
    r->flags = 0x123;
    QVERIFY(!CFileStore::ApplyTemplateLines(lines, *r));
    QCOMPARE(r->description, QString("kept"));
    QCOMPARE(r->flags, 0x123u);
}

void TestTemplate::missingFileLeavesRecord()
{
    QTemporaryDir dir;
    CFileStore store(nullptr);
    auto r = std::make_unique<LoggerRecord>();
    r->description = "kept";
    QVERIFY(!store.ReadTemplate(dir.filePath("none.xtp"), *r));
    QCOMPARE(r->description, QString("kept"));
}

QTEST_GUILESS_MAIN(TestTemplate)
#include "tst_template.moc"
