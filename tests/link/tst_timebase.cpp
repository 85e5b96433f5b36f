#include "support/fakelinkhost.h"

#include <QtTest>

#include <ctime>
#include <limits>

// Logger time under pinned host time zones. Every row names the zone it
// runs in; Europe/Paris has daylight saving time, Asia/Kolkata and UTC have
// none.
namespace {
void UseZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// "yyyy-MM-dd HH:mm:ss" in the given time specifier; date and time are parsed
// apart so a reading in a local gap is not lost on the way.
QDateTime Parse(const QString &text, Qt::TimeSpec timeSpec)
{
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss")), timeSpec);
}

QDateTime Local(const QString &text)
{
    return Parse(text, Qt::LocalTime);
}

QDateTime Utc(const QString &text)
{
    return Parse(text, Qt::UTC);
}

// Seconds of a wall-clock reading since 2000-01-01 00:00:00, counted on the
// calendar alone.
qint64 WallSeconds(const QString &text)
{
    const QDateTime wall = Utc(text);
    return QDate(2000, 1, 1).daysTo(wall.date()) * 86400LL + wall.time().msecsSinceStartOfDay() / 1000;
}

QString Text(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Seconds from one instant to another, both given in UTC.
qint64 Seconds(const QString &utc, const QString &utcEpoch)
{
    return Utc(utcEpoch).secsTo(Utc(utc));
}
}

class TestTimeBase : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { UseZone("UTC"); }

    void secondsToDateTime_data();
    void secondsToDateTime();
    void dateTimeToSeconds_data();
    void dateTimeToSeconds();
    void wallClockToSeconds_data();
    void wallClockToSeconds();
    void loggerClockNow_data();
    void loggerClockNow();
    void unpackDateTime_data();
    void unpackDateTime();
    void localUtcOffsetHours_data();
    void localUtcOffsetHours();
    void recomputeProgramTimes_data();
    void recomputeProgramTimes();
    void recomputeWithoutCurrentRow_data();
    void recomputeWithoutCurrentRow();
};

void TestTimeBase::secondsToDateTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("epoch") << QByteArray("Europe/Paris") << 0 << "2000-01-01 00:00:00";
    QTest::newRow("one day") << QByteArray("Europe/Paris") << 86400 << "2000-01-02 00:00:00";
    QTest::newRow("one minute") << QByteArray("UTC") << 60 << "2000-01-01 00:01:00";
    QTest::newRow("before the epoch") << QByteArray("Europe/Paris") << -1 << "1999-12-31 23:59:59";
    // 182 days of elapsed seconds reach July, where Paris is an hour ahead
    // of its January clock.
    QTest::newRow("summer with daylight saving")
        << QByteArray("Europe/Paris") << 182 * 86400 << "2000-07-01 01:00:00";
    QTest::newRow("summer without daylight saving")
        << QByteArray("Asia/Kolkata") << 182 * 86400 << "2000-07-01 00:00:00";
    // Moscow went from +4 to +3 at 2014-10-25 22:00Z: 01:30 comes twice,
    // with no summer time on either side. Its epoch is 1999-12-31 21:00Z.
    QTest::newRow("first pass of a repeated hour")
        << QByteArray("Europe/Moscow") << qint32(Seconds("2014-10-25 21:30:00", "1999-12-31 21:00:00"))
        << "2014-10-26 01:30:00";
    QTest::newRow("second pass of a repeated hour")
        << QByteArray("Europe/Moscow") << qint32(Seconds("2014-10-25 22:30:00", "1999-12-31 21:00:00"))
        << "2014-10-26 01:30:00";
}

void TestTimeBase::secondsToDateTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(qint32, seconds);
    QFETCH(QString, expected);
    UseZone(zone);

    const QDateTime result = LinkHost::SecondsToDateTime(seconds);
    QCOMPARE(Text(result), expected);
    // The date-time keeps its instant, also where the wall clock repeats.
    QCOMPARE(LinkHost::DateTimeToSeconds(result), seconds);
}

void TestTimeBase::dateTimeToSeconds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("local");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("one minute") << QByteArray("Europe/Paris") << "2000-01-01 00:01:00" << 60;
    QTest::newRow("epoch") << QByteArray("Asia/Kolkata") << "2000-01-01 00:00:00" << 0;
    QTest::newRow("summer with daylight saving")
        << QByteArray("Europe/Paris") << "2000-07-01 00:00:00" << 182 * 86400 - 3600;
    QTest::newRow("summer without daylight saving")
        << QByteArray("Asia/Kolkata") << "2000-07-01 00:00:00" << 182 * 86400;
    QTest::newRow("year 2017") << QByteArray("UTC") << "2017-09-07 13:26:52" << 558106012;
}

void TestTimeBase::dateTimeToSeconds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, local);
    QFETCH(qint32, expected);
    UseZone(zone);

    QCOMPARE(LinkHost::DateTimeToSeconds(Local(local)), expected);
    QCOMPARE(Text(LinkHost::SecondsToDateTime(expected)), local);
}

void TestTimeBase::wallClockToSeconds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("utc");   // the instant the reading stands for
    QTest::addColumn<QString>("epoch"); // 2000-01-01 00:00:00 local, in UTC
    QTest::addColumn<QString>("shown"); // the count read back

    const QByteArray berlin("Europe/Berlin");
    const QString berlinEpoch = QStringLiteral("1999-12-31 23:00:00");
    QTest::newRow("winter time") << berlin << "2024-01-07 08:00:00" << "2024-01-07 07:00:00" << berlinEpoch
                                 << "2024-01-07 08:00:00";
    QTest::newRow("summer time") << berlin << "2024-07-01 12:00:00" << "2024-07-01 10:00:00" << berlinEpoch
                                 << "2024-07-01 12:00:00";
    // 02:00 to 03:00 does not exist on 2024-03-31: a clock moves such a time
    // forward by the hour.
    QTest::newRow("spring-forward gap") << berlin << "2024-03-31 02:30:00" << "2024-03-31 01:30:00"
                                        << berlinEpoch << "2024-03-31 03:30:00";
    QTest::newRow("first minute of the gap") << berlin << "2024-03-31 02:00:00" << "2024-03-31 01:00:00"
                                             << berlinEpoch << "2024-03-31 03:00:00";
    // 02:00 to 03:00 comes twice on 2024-10-27: the first pass, in summer
    // time, stands.
    QTest::newRow("repeated hour") << berlin << "2024-10-27 02:30:00" << "2024-10-27 00:30:00" << berlinEpoch
                                   << "2024-10-27 02:30:00";
    QTest::newRow("repeated hour without summer time")
        << QByteArray("Europe/Moscow") << "2014-10-26 01:30:00" << "2014-10-25 21:30:00" << "1999-12-31 21:00:00"
        << "2014-10-26 01:30:00";
}

// A local date-time as the programming page's fields and a template hold
// it: a wall-clock reading, counted from the instant it stands for.
void TestTimeBase::wallClockToSeconds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, local);
    QFETCH(QString, utc);
    QFETCH(QString, epoch);
    QFETCH(QString, shown);
    UseZone(zone);

    const qint32 seconds = LinkHost::DateTimeToSeconds(Local(local));
    QCOMPARE(qint64(seconds), Seconds(utc, epoch));
    QCOMPARE(Text(LinkHost::SecondsToDateTime(seconds)), shown);
}

void TestTimeBase::loggerClockNow_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("utcNow");
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<float>("zoneHours");
    QTest::addColumn<int>("daylight");
    // The expected logger time: the wall clock, less one hour when the host
    // reads it in summer time (the epoch is a winter date-time).
    QTest::addColumn<QString>("wall");
    QTest::addColumn<int>("hostSummerCorrection");

    QTest::newRow("local time, host without daylight saving")
        << QByteArray("Asia/Kolkata") << "2017-09-07 13:26:52" << 0 << 0.0f << 0
        << "2017-09-07 18:56:52" << 0;
    QTest::newRow("local time, host in summer time")
        << QByteArray("Europe/Paris") << "2017-09-07 11:26:52" << 0 << 0.0f << 0
        << "2017-09-07 13:26:52" << -3600;
    QTest::newRow("local time ignores the zone fields")
        << QByteArray("Europe/Paris") << "2018-01-10 12:00:00" << 0 << 5.5f << 1
        << "2018-01-10 13:00:00" << 0;
    QTest::newRow("zone +5.5 with daylight saving")
        << QByteArray("UTC") << "2017-09-07 13:26:52" << 40 << 5.5f << 1
        << "2017-09-07 19:56:52" << 0;
    QTest::newRow("zone +5.5 without daylight saving")
        << QByteArray("UTC") << "2017-09-07 13:26:52" << 40 << 5.5f << 0
        << "2017-09-07 18:56:52" << 0;
    QTest::newRow("zone -3.5 crosses midnight")
        << QByteArray("UTC") << "2017-09-07 02:00:00" << 20 << -3.5f << 0
        << "2017-09-06 22:30:00" << 0;
    QTest::newRow("zone +5.75 quarter hours")
        << QByteArray("UTC") << "2017-09-07 13:26:52" << 42 << 5.75f << 0
        << "2017-09-07 19:11:52" << 0;
    QTest::newRow("zone read on a host in summer time")
        << QByteArray("Europe/Paris") << "2017-09-07 13:26:52" << 40 << 5.5f << 1
        << "2017-09-07 19:56:52" << -3600;
    QTest::newRow("zone read on a host in winter time")
        << QByteArray("Europe/Paris") << "2018-01-10 12:00:00" << 33 << 1.0f << 0
        << "2018-01-10 13:00:00" << 0;
    // 02:30 on 2017-03-26 does not exist in Paris: it is counted with the
    // summer offset that follows the gap, never as the epoch.
    QTest::newRow("zone clock in the host's spring-forward gap")
        << QByteArray("Europe/Paris") << "2017-03-26 00:30:00" << 34 << 2.0f << 0
        << "2017-03-26 02:30:00" << -3600;
    QTest::newRow("zone +14 with daylight saving")
        << QByteArray("UTC") << "2017-09-07 13:26:52" << 45 << 14.0f << 1
        << "2017-09-08 04:26:52" << 0;
    // Only a damaged settings file holds a zone further than a day from
    // UTC: the host's local time stands.
    QTest::newRow("zone beyond a day")
        << QByteArray("Asia/Kolkata") << "2017-09-07 13:26:52" << 40 << 1e30f << 0
        << "2017-09-07 18:56:52" << 0;
    QTest::newRow("infinite zone")
        << QByteArray("Asia/Kolkata") << "2017-09-07 13:26:52" << 40 << std::numeric_limits<float>::infinity()
        << 1 << "2017-09-07 18:56:52" << 0;
    QTest::newRow("zone not a number")
        << QByteArray("Asia/Kolkata") << "2017-09-07 13:26:52" << 40 << std::numeric_limits<float>::quiet_NaN()
        << 0 << "2017-09-07 18:56:52" << 0;
}

void TestTimeBase::loggerClockNow()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, utcNow);
    QFETCH(int, zoneIndex);
    QFETCH(float, zoneHours);
    QFETCH(int, daylight);
    QFETCH(QString, wall);
    QFETCH(int, hostSummerCorrection);
    UseZone(zone);

    FakeLinkHost host;
    LinkSettings settings;
    settings.timeZoneIndex = zoneIndex;
    settings.timeZone = zoneHours;
    settings.timeZoneDaylight = daylight;
    host.SetLinkSettings(settings);
    const QDateTime now = Utc(utcNow);
    host.clock = [now] { return now; };

    QCOMPARE(qint64(host.LoggerClockNow()), WallSeconds(wall) + hostSummerCorrection);
}

void TestTimeBase::unpackDateTime_data()
{
    QTest::addColumn<quint32>("packed");
    QTest::addColumn<QString>("expected"); // empty: invalid

    QTest::newRow("2017-09-07 13:26:52") << quint32(0x6b5a1e51) << "2017-09-07 13:26:52";
    QTest::newRow("all fields at their top") << quint32(0xbf7dff3f) << "2063-12-31 23:59:59";
    QTest::newRow("leap day") << quint32(0x00007494) << "2020-02-29 00:00:00";
    QTest::newRow("no leap day") << quint32(0x00007495) << "";
    QTest::newRow("month 13") << quint32(0x6b5a1f51) << "";
    QTest::newRow("hour 24") << quint32(0xc35a1e51) << "";
    QTest::newRow("minute 60") << quint32(0x6f9a1e51) << "";
    QTest::newRow("day 0") << quint32(0x6b5a0251) << "";
    QTest::newRow("blank word") << quint32(0) << "";
}

void TestTimeBase::unpackDateTime()
{
    QFETCH(quint32, packed);
    QFETCH(QString, expected);
    UseZone("Europe/Paris");

    const QDateTime result = LinkHost::UnpackDateTime(packed);
    if (expected.isEmpty()) {
        QVERIFY(!result.isValid());
        return;
    }
    QVERIFY(result.isValid());
    QCOMPARE(result.timeSpec(), Qt::LocalTime);
    QCOMPARE(Text(result), expected);
}

void TestTimeBase::localUtcOffsetHours_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("utcNow");
    QTest::addColumn<float>("expected");

    QTest::newRow("UTC") << QByteArray("UTC") << "2020-01-15 12:00:00" << 0.0f;
    QTest::newRow("UTC-5") << QByteArray("America/New_York") << "2020-01-15 12:00:00" << -5.0f;
    QTest::newRow("UTC-4 in summer") << QByteArray("America/New_York") << "2020-07-15 12:00:00" << -4.0f;
    QTest::newRow("UTC+2 in summer") << QByteArray("Europe/Paris") << "2020-07-15 12:00:00" << 2.0f;
    QTest::newRow("UTC+5:30") << QByteArray("Asia/Kolkata") << "2020-01-15 12:00:00" << 5.5f;
    QTest::newRow("UTC+5:45") << QByteArray("Asia/Kathmandu") << "2020-01-15 12:00:00" << 5.75f;
    QTest::newRow("UTC+8:45") << QByteArray("Australia/Eucla") << "2020-01-15 12:00:00" << 8.75f;
    QTest::newRow("UTC-3:30") << QByteArray("America/St_Johns") << "2020-01-15 12:00:00" << -3.5f;
    // Paris changes to summer time at 02:00 on 2020-03-29; the offset is the
    // one at that day's midnight.
    QTest::newRow("day of the change") << QByteArray("Europe/Paris") << "2020-03-29 20:00:00" << 1.0f;
}

void TestTimeBase::localUtcOffsetHours()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, utcNow);
    QFETCH(float, expected);
    UseZone(zone);

    FakeLinkHost host;
    const QDateTime now = Utc(utcNow);
    host.clock = [now] { return now; };
    QCOMPARE(host.LocalUtcOffsetHours(), expected);
}

void TestTimeBase::recomputeProgramTimes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<quint32>("startAtSeconds");
    QTest::addColumn<quint32>("stopAtSeconds");
    QTest::addColumn<int>("startDelayMinutes");
    QTest::addColumn<QString>("startAt");
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<QString>("startWait");
    QTest::addColumn<qint32>("duration");

    QTest::newRow("90 minutes delay")
        << QByteArray("UTC") << quint32(60) << quint32(86400) << 90 << "2000-01-01 00:01:00"
        << "2000-01-02 00:00:00" << "2000-01-01 01:30:00" << 86340;
    QTest::newRow("1500 minutes delay")
        << QByteArray("Europe/Paris") << quint32(0) << quint32(3600) << 1500 << "2000-01-01 00:00:00"
        << "2000-01-01 01:00:00" << "2001-01-01 01:00:00" << 3600;
    QTest::newRow("no delay")
        << QByteArray("UTC") << quint32(0) << quint32(0) << 0 << "2000-01-01 00:00:00"
        << "2000-01-01 00:00:00" << "2000-01-01 00:00:00" << 0;
    QTest::newRow("stop before start")
        << QByteArray("UTC") << quint32(7200) << quint32(3600) << 0 << "2000-01-01 02:00:00"
        << "2000-01-01 01:00:00" << "2000-01-01 00:00:00" << -3600;
    // From a month on, the days still count whole.
    QTest::newRow("31 days delay")
        << QByteArray("UTC") << quint32(0) << quint32(0) << 31 * 1440 << "2000-01-01 00:00:00"
        << "2000-01-01 00:00:00" << "2031-01-01 00:00:00" << 0;
    QTest::newRow("largest delay")
        << QByteArray("Europe/Paris") << quint32(0) << quint32(0) << 65535 << "2000-01-01 00:00:00"
        << "2000-01-01 00:00:00" << "2045-01-01 12:15:00" << 0;
    QTest::newRow("start and stop in summer time")
        << QByteArray("Europe/Paris") << quint32(558106012) << quint32(558109612) << 0
        << "2017-09-07 14:26:52" << "2017-09-07 15:26:52" << "2000-01-01 00:00:00" << 3600;
}

void TestTimeBase::recomputeProgramTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(quint32, startAtSeconds);
    QFETCH(quint32, stopAtSeconds);
    QFETCH(int, startDelayMinutes);
    QFETCH(QString, startAt);
    QFETCH(QString, stopAt);
    QFETCH(QString, startWait);
    QFETCH(qint32, duration);
    UseZone(zone);

    FakeLinkHost host;
    host.loggers.Append(LoggerRecord());
    host.loggers.Append(LoggerRecord());
    LoggerRecord &record = (*host.loggers.Lock())[1];
    record.startAtSeconds = startAtSeconds;
    record.stopAtSeconds = stopAtSeconds;
    record.startDelayMinutes = static_cast<quint16>(startDelayMinutes);
    host.window->m_currentRow = 1;

    host.RecomputeProgramTimes();

    QCOMPARE(Text(record.startAt), startAt);
    QCOMPARE(Text(record.stopAt), stopAt);
    QCOMPARE(Text(record.startWait), startWait);
    QCOMPARE(record.durationSeconds, duration);
    QVERIFY((*host.loggers.Lock())[0].startAt.isNull());
}

void TestTimeBase::recomputeWithoutCurrentRow_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("no current row") << -1;
    QTest::newRow("row past the list") << 1;
}

void TestTimeBase::recomputeWithoutCurrentRow()
{
    QFETCH(int, row);
    FakeLinkHost host;
    host.loggers.Append(LoggerRecord());
    (*host.loggers.Lock())[0].stopAtSeconds = 3600;
    host.window->m_currentRow = row;

    host.RecomputeProgramTimes();

    QVERIFY((*host.loggers.Lock())[0].stopAt.isNull());
    QCOMPARE((*host.loggers.Lock())[0].durationSeconds, 0);
}

QTEST_GUILESS_MAIN(TestTimeBase)
#include "tst_timebase.moc"
