#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "link/readingclock.h"

#include <QtTest>

#include <ctime>

// Reading times under pinned host time zones: Europe/Berlin changes by an
// hour in March and October, Australia/Lord_Howe by half an hour in April and
// October, UTC never; the zones of againstTheCLibrary change their standard
// offset, with no summer time on either side.
namespace {
void UseZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

QDateTime Utc(const QString &text)
{
    QDateTime dateTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dateTime.setTimeSpec(Qt::UTC);
    return dateTime;
}

// The wall clock the C library gives for an instant, read independently of
// the clock under test.
QString CLibraryText(qint64 secsSinceEpoch)
{
    const time_t seconds = time_t(secsSinceEpoch);
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[32] = {};
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return QString::fromLatin1(text);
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
    void againstTheCLibrary_data();
    void againstTheCLibrary();
    void startIsAnInstant_data();
    void startIsAnInstant();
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

void TestReadingClock::againstTheCLibrary_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("utcStart");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("readings");

    // +4 to +3 at 22:00Z: 02:00 local goes back to 01:00.
    const QByteArray moscow("Europe/Moscow");
    QTest::newRow("Moscow, trip across the change") << moscow << "2014-10-25 20:00:00" << 1200 << 12;
    QTest::newRow("Moscow, start in the first pass") << moscow << "2014-10-25 21:30:00" << 600 << 12;
    QTest::newRow("Moscow, start in the second pass") << moscow << "2014-10-25 22:30:00" << 600 << 6;
    // British Standard Time (+1, no summer time) ends at 02:00Z.
    QTest::newRow("London 1971") << QByteArray("Europe/London") << "1971-10-31 00:30:00" << 1200 << 12;
    // +7 to +5 at 19:00Z: two hours repeat.
    QTest::newRow("Vostok 2023") << QByteArray("Antarctica/Vostok") << "2023-12-17 16:30:00" << 1800 << 12;
    // +11:30 to +11 at 14:30Z.
    QTest::newRow("Norfolk 2015") << QByteArray("Pacific/Norfolk") << "2015-10-03 13:30:00" << 900 << 10;
    // +6 to +5 at 18:00Z.
    const QByteArray almaty("Asia/Almaty");
    QTest::newRow("Almaty 2024") << almaty << "2024-02-29 16:30:00" << 1200 << 12;
    QTest::newRow("Almaty 2024, start in the second pass") << almaty << "2024-02-29 18:20:00" << 600 << 6;
    // Summer-time changes, for comparison.
    const QByteArray berlin("Europe/Berlin");
    QTest::newRow("Berlin, summer time ends") << berlin << "2024-10-27 00:00:00" << 1200 << 12;
    QTest::newRow("Berlin, summer time begins") << berlin << "2024-03-31 00:00:00" << 1200 << 12;
}

// A downloaded record's start, from the logger's count, and each of its
// readings read what the C library reads at the same instant.
void TestReadingClock::againstTheCLibrary()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, utcStart);
    QFETCH(int, interval);
    QFETCH(int, readings);
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
        QSKIP("zone not in this system's time-zone data");
    UseZone(zone);
    const qint64 start = Utc(utcStart).toSecsSinceEpoch();
    LoggerRecord record;
    record.readings.viewStart = LinkHost::SecondsToDateTime(LinkHost::DateTimeToSeconds(Utc(utcStart)));
    record.readings.intervalSeconds = interval;

    QStringList wrong;
    const ReadingClock clock(record.readings);
    for (int i = 0; i < readings; ++i) {
        const qint64 instant = start + qint64(i) * interval;
        const QDateTime time = clock.At(i);
        if (Text(time) != CLibraryText(instant) || time.toSecsSinceEpoch() != instant)
            wrong << QStringLiteral("reading %1: %2, C library %3").arg(i).arg(Text(time), CLibraryText(instant));
    }
    QCOMPARE(wrong, QStringList());
    QCOMPARE(Text(record.readings.viewStart), CLibraryText(start));
}

void TestReadingClock::startIsAnInstant_data()
{
    QTest::addColumn<QDateTime>("start");
    // 00:30Z on the day summer time begins in Berlin, given three ways.
    QTest::newRow("UTC") << QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC);
    QTest::newRow("fixed offset") << QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::OffsetFromUTC, 3600);
    QTest::newRow("local") << QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::LocalTime);
}

// Whatever time specifier the start carries, the readings are the host's
// wall clock at their instants.
void TestReadingClock::startIsAnInstant()
{
    QFETCH(QDateTime, start);
    UseZone("Europe/Berlin");
    const QDateTime time = ReadingClock(start, 600).At(9);
    QCOMPARE(Text(time), QStringLiteral("2024-03-31 04:00:00"));
    QCOMPARE(time, QDateTime(QDate(2024, 3, 31), QTime(2, 0), Qt::UTC));
}

void TestReadingClock::recordWithoutStart()
{
    LoggerRecord record;
    record.readings.intervalSeconds = 60;
    QVERIFY(!ReadingClock(record.readings).At(5).isValid());
    QVERIFY(!ReadingClock().After(60).isValid());
}

QTEST_GUILESS_MAIN(TestReadingClock)
#include "tst_readingclock.moc"
