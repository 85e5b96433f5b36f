#include "link/ccomm.h"
#include "tests/link/linkfixture.h"

#include <QtTest>

#include <array>
#include <memory>

Q_DECLARE_METATYPE(ProgramTimes)

// Changed-bytes writes, the programming-times solver and the port
// bookkeeping of the scanner.
class TestMemoryOps : public QObject {
    Q_OBJECT

private slots:
    void writeChangedBytes_data();
    void writeChangedBytes();
    void writeChangedBytesWithoutLink();
    void solveProgramTimes_data();
    void solveProgramTimes();
    void setRecordFlags();
    void portBookkeeping();
};

using Image = std::array<unsigned char, 768>;

void TestMemoryOps::writeChangedBytes_data()
{
    QTest::addColumn<QList<int>>("changed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("nothing changed") << QList<int>{} << 4 << 768 << false << QStringList{};
    QTest::newRow("change below start") << QList<int>{2} << 4 << 768 << false << QStringList{};
    QTest::newRow("byte 100") << QList<int>{100} << 4 << 768 << false
                              << QStringList{".0400640164\r\n"};
    // The bytes between two changes go along, in frames of 16.
    QTest::newRow("bytes 20 and 60")
        << QList<int>{20, 60} << 4 << 768 << false
        << QStringList{".04001410" "14" "000000000000000000000000000000" "\r\n",
                       ".04002410" "00000000000000000000000000000000" "\r\n",
                       ".04003409" "0000000000000000" "3C" "\r\n"};
    QTest::newRow("last byte") << QList<int>{767} << 4 << 768 << false
                               << QStringList{".0402FF01FF\r\n"};
    QTest::newRow("whole range") << QList<int>{} << 4 << 8 << true
                                 << QStringList{".0400040400000000\r\n"};
}

void TestMemoryOps::writeChangedBytes()
{
    QFETCH(QList<int>, changed);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, whole);
    QFETCH(QStringList, frames);

    LinkTestHost host;
    std::unique_ptr<CComm> link;
    host.AddLogger(QStringLiteral("/dev/ttyEMU0"), link);
    Image before{};
    Image after{};
    for (const int position : changed)
        after[size_t(position)] = static_cast<unsigned char>(position & 0xFF);
    const int queued = host.WriteChangedBytes(before.data(), after.data(), start, end, 0, whole);
    QCOMPARE(queued, frames.size());
    QCOMPARE(link->QueuedFrames(), frames);
}

void TestMemoryOps::writeChangedBytesWithoutLink()
{
    LinkTestHost host;
    Image before{};
    Image after{};
    after[10] = 1;
    QCOMPARE(host.WriteChangedBytes(before.data(), after.data(), 4, 768, 0, false), 0);
    QCOMPARE(host.WriteChangedBytes(before.data(), after.data(), 4, 768, -1, false), 0);
}

void TestMemoryOps::solveProgramTimes_data()
{
    QTest::addColumn<ProgramTimes>("mode");
    QTest::addColumn<int>("sensors");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("spanSeconds");
    QTest::addColumn<int>("newInterval");
    QTest::addColumn<int>("newReadings");
    QTest::addColumn<int>("newDuration");
    QTest::addColumn<int>("stopAfterStart");

    // A memory of 65,536 bytes holds 32,384 sample words.
    QTest::newRow("readings from span: bounded by the memory")
        << ProgramTimes::ReadingsFromSpan << 1 << 1 << 60 << 0 << 0 << 40 * 86400 << 60 << 32384 << 3456000 << 40 * 86400;
    QTest::newRow("readings from span: duration counts channels")
        << ProgramTimes::ReadingsFromSpan << 2 << 2 << 60 << 0 << 0 << 3600 << 60 << 120 << 7200 << 3600;
    QTest::newRow("readings from span: no interval")
        << ProgramTimes::ReadingsFromSpan << 1 << 1 << 0 << 9 << 0 << 3600 << 0 << 0 << 3600 << 3600;
    QTest::newRow("duration from readings: from interval and readings")
        << ProgramTimes::DurationFromReadings << 1 << 1 << 60 << 100 << 0 << 0 << 60 << 100 << 6000 << 6000;
    QTest::newRow("duration from readings: no interval changes nothing")
        << ProgramTimes::DurationFromReadings << 1 << 1 << 0 << 100 << 77 << 10 << 0 << 100 << 77 << 10;
    QTest::newRow("stop from readings")
        << ProgramTimes::StopFromReadings << 1 << 1 << 30 << 10 << 5 << 0 << 30 << 10 << 5 << 300;
    // No duration chosen: the stop still follows the start, or it would
    // stand where the start was before.
    QTest::newRow("stop from readings: no duration chosen")
        << ProgramTimes::StopFromReadings << 1 << 1 << 30 << 10 << 0 << 7 << 30 << 10 << 0 << 300;
    // 86,400 / (32,383 / 1) + 1 = 3 s; (86,400 / 3 + 1) readings.
    QTest::newRow("interval from duration: interval from a day")
        << ProgramTimes::IntervalFromDuration << 1 << 1 << 60 << 0 << 86400 << 0 << 3 << 28801 << 86400 << 86403;
    QTest::newRow("interval from duration: no channel ticked changes nothing")
        << ProgramTimes::IntervalFromDuration << 0 << 1 << 60 << 5 << 86400 << 10 << 60 << 5 << 86400 << 10;
    // Three days at 600 s on one channel: the memory allows 9 s.
    QTest::newRow("interval from duration: three days, one channel")
        << ProgramTimes::IntervalFromDuration << 1 << 1 << 600 << 0 << 259200 << 0 << 9 << 28801 << 259200 << 259209;
    // With several channels the count holds one word per channel and
    // reading: the logger stops after interval x count / channels, which is
    // what the page shows, never a multiple of the chosen duration.
    QTest::newRow("interval from duration: three days, two channels")
        << ProgramTimes::IntervalFromDuration << 2 << 2 << 600 << 0 << 259200 << 0 << 17 << 30496 << 259200 << 259216;
    QTest::newRow("interval from duration: three days, three channels")
        << ProgramTimes::IntervalFromDuration << 3 << 3 << 600 << 0 << 259200 << 0 << 25 << 31107 << 259200 << 259225;
    QTest::newRow("duration from readings: two channels")
        << ProgramTimes::DurationFromReadings << 2 << 2 << 60 << 100 << 0 << 0 << 60 << 100 << 6000 << 3000;
    QTest::newRow("stop from readings: three channels")
        << ProgramTimes::StopFromReadings << 3 << 3 << 30 << 9 << 5 << 0 << 30 << 9 << 5 << 90;
}

void TestMemoryOps::solveProgramTimes()
{
    QFETCH(ProgramTimes, mode);
    QFETCH(int, sensors);
    QFETCH(int, channels);
    QFETCH(int, interval);
    QFETCH(int, readings);
    QFETCH(int, duration);
    QFETCH(int, spanSeconds);
    QFETCH(int, newInterval);
    QFETCH(int, newReadings);
    QFETCH(int, newDuration);
    QFETCH(int, stopAfterStart);

    LinkTestHost host;
    std::unique_ptr<CComm> link;
    host.AddLogger(QStringLiteral("/dev/ttyEMU0"), link);
    LoggerRecord &record = (*host.loggers.Lock())[0];
    // The draft records `sensors` channels, the first of its enable bits.
    const quint32 enableBits[] = {ConfigFlag::kIntEnabled, ConfigFlag::kHumEnabled, ConfigFlag::kExtEnabled};
    for (int c = 0; c < sensors; ++c)
        record.flags |= enableBits[c];
    const QDateTime start(QDate(2026, 1, 10), QTime(8, 0), Qt::LocalTime);
    record.memorySize = 65536;
    record.channelCount = channels;
    record.intervalSeconds = interval;
    record.stopAfterReadings = quint32(readings);
    record.durationSeconds = duration;
    record.startAt = start;
    record.stopAt = start.addSecs(spanSeconds);

    host.SolveProgramTimes(0, mode);
    QCOMPARE(record.intervalSeconds, newInterval);
    QCOMPARE(record.stopAfterReadings, quint32(newReadings));
    QCOMPARE(record.durationSeconds, newDuration);
    QCOMPARE(start.secsTo(record.stopAt), qint64(stopAfterStart));
}

void TestMemoryOps::setRecordFlags()
{
    LinkTestHost host;
    std::unique_ptr<CComm> link;
    host.AddLogger(QStringLiteral("/dev/ttyEMU0"), link);
    (*host.loggers.Lock())[0].flags = 0x41;
    QCOMPARE(host.SetRecordFlags(0, 0x1000, true), qint64(0x1041));
    QCOMPARE(host.SetRecordFlags(0, 0x41, false), qint64(0x1000));
    QCOMPARE(host.SetRecordFlags(-1, 0x1, true), qint64(-1));
    QCOMPARE(host.SetRecordFlags(1, 0x1, true), qint64(-1));
}

void TestMemoryOps::portBookkeeping()
{
    LinkTestHost host;
    std::unique_ptr<CComm> first;
    std::unique_ptr<CComm> second;
    host.AddLogger(QStringLiteral("/dev/ttyA"), first);
    host.AddLogger(QStringLiteral("/dev/ttyA"), second);

    QVERIFY(host.IsPortInUse(QStringLiteral("/dev/ttyA")));
    QVERIFY(!host.IsPortInUse(QStringLiteral("/dev/ttya")));
    QCOMPARE(host.MarkPortDisconnected(QStringLiteral("/dev/ttyB")), -1);
    QVERIFY(!host.window->m_nextDescription);

    QCOMPARE(host.MarkPortDisconnected(QStringLiteral("/dev/ttyA")), 0);
    QVERIFY((*host.loggers.Lock())[0].disconnected);
    QVERIFY(!(*host.loggers.Lock())[1].disconnected);
    QVERIFY(host.window->m_nextDescription);

    // A port the scanner reported counts as in use until it is attached.
    host.ReportFoundPort(QStringLiteral("/dev/ttyC"));
    host.ReportFoundPort(QStringLiteral("/dev/ttyC"));
    QVERIFY(host.IsPortInUse(QStringLiteral("/dev/ttyC")));
    QCOMPARE(host.TakeFoundPorts(), QStringList{QStringLiteral("/dev/ttyC")});
    QVERIFY(!host.IsPortInUse(QStringLiteral("/dev/ttyC")));
    QVERIFY(host.TakeFoundPorts().isEmpty());
}

QTEST_GUILESS_MAIN(TestMemoryOps)
#include "tst_memoryops.moc"
