#include "link/loggerrecord.h"
#include "link/readingclock.h"

#include <QtTest>

#include <ctime>

// Reading times under pinned host time zones: Europe/Berlin changes by an
// hour in March and October, Australia/Lord_Howe by half an hour in April and
// October, UTC never.
namespace {
void UseZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

QDateTime Local(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Text(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

class TestReadingClock : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { UseZone("UTC"); }

    void readingTime_data();
    void readingTime();
    void sameAsLocalTime_data();
    void sameAsLocalTime();
    void utcStartKeepsItsClock();
    void recordWithoutStart();
};

void TestReadingClock::readingTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("reading");
    QTest::addColumn<QString>("expected");

    const QByteArray berlin("Europe/Berlin");
    const QByteArray lordHowe("Australia/Lord_Howe");
    QTest::newRow("Berlin before March change") << berlin << "2024-03-31 01:30:00" << 600 << qint64(2)
                                                << "2024-03-31 01:50:00";
    QTest::newRow("Berlin at March change") << berlin << "2024-03-31 01:30:00" << 600 << qint64(3)
                                            << "2024-03-31 03:00:00";
    QTest::newRow("Berlin after March change") << berlin << "2024-03-31 01:30:00" << 600 << qint64(9)
                                               << "2024-03-31 04:00:00";
    QTest::newRow("Berlin October, summer 02:30") << berlin << "2024-10-27 01:30:00" << 1800 << qint64(2)
                                                  << "2024-10-27 02:30:00";
    QTest::newRow("Berlin October, back to 02:00") << berlin << "2024-10-27 01:30:00" << 1800 << qint64(3)
                                                   << "2024-10-27 02:00:00";
    QTest::newRow("Berlin October, after the change") << berlin << "2024-10-27 01:30:00" << 1800 << qint64(5)
                                                      << "2024-10-27 03:00:00";
    QTest::newRow("Berlin daily, spring") << berlin << "2024-01-15 12:00:00" << 86400 << qint64(100)
                                          << "2024-04-24 13:00:00";
    QTest::newRow("Berlin daily, autumn") << berlin << "2024-01-15 12:00:00" << 86400 << qint64(300)
                                          << "2024-11-10 12:00:00";
    QTest::newRow("Lord Howe April, before") << lordHowe << "2024-04-07 01:00:00" << 900 << qint64(3)
                                             << "2024-04-07 01:45:00";
    QTest::newRow("Lord Howe April, after") << lordHowe << "2024-04-07 01:00:00" << 900 << qint64(4)
                                            << "2024-04-07 01:30:00";
    QTest::newRow("Lord Howe October, before") << lordHowe << "2024-10-06 01:30:00" << 900 << qint64(1)
                                               << "2024-10-06 01:45:00";
    QTest::newRow("Lord Howe October, after") << lordHowe << "2024-10-06 01:30:00" << 900 << qint64(2)
                                              << "2024-10-06 02:30:00";
    QTest::newRow("UTC") << QByteArray("UTC") << "2024-03-31 01:30:00" << 600 << qint64(9)
                         << "2024-03-31 03:00:00";
}

void TestReadingClock::readingTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    QFETCH(int, interval);
    QFETCH(qint64, reading);
    QFETCH(QString, expected);
    UseZone(zone);
    const QDateTime begin = Local(start);
    const ReadingClock clock(begin, interval);

    const QDateTime time = clock.At(reading);
    QCOMPARE(Text(time), expected);
    QCOMPARE(time.toMSecsSinceEpoch(), begin.toMSecsSinceEpoch() + reading * interval * 1000);
    QCOMPARE(clock.After(reading * interval), time);
}

void TestReadingClock::sameAsLocalTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("start");

    QTest::newRow("Berlin, a year") << QByteArray("Europe/Berlin") << "2024-01-01 00:00:00";
    QTest::newRow("Lord Howe, a year") << QByteArray("Australia/Lord_Howe") << "2024-01-01 00:00:00";
    QTest::newRow("UTC, a year") << QByteArray("UTC") << "2024-01-01 00:00:00";
}

// Every reading of a year at an odd interval, asked for from the last one
// back, reads what the local date-time of the same instant reads.
void TestReadingClock::sameAsLocalTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, start);
    UseZone(zone);
    constexpr int kInterval = 997;
    constexpr qint64 kReadings = 366 * 86400 / kInterval;
    const QDateTime begin = Local(start);
    const ReadingClock clock(begin, kInterval);
    for (qint64 i = kReadings; i >= 0; --i) {
        const QDateTime local = begin.addSecs(i * kInterval);
        const QDateTime time = clock.At(i);
        if (Text(time) != Text(local) || time != local)
            QFAIL(qPrintable(QStringLiteral("reading %1: %2, local %3").arg(i).arg(Text(time), Text(local))));
    }
}

void TestReadingClock::utcStartKeepsItsClock()
{
    UseZone("Europe/Berlin");
    const QDateTime start(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
    QCOMPARE(Text(ReadingClock(start, 600).At(9)), QStringLiteral("2024-03-31 03:00:00"));
}

void TestReadingClock::recordWithoutStart()
{
    LoggerRecord record;
    record.intervalSeconds = 60;
    QVERIFY(!ReadingClock(record).At(5).isValid());
    QVERIFY(!ReadingClock().After(60).isValid());
}

QTEST_GUILESS_MAIN(TestReadingClock)
#include "tst_readingclock.moc"
