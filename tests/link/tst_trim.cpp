#include "support/fakelinkhost.h"

#include <QtTest>

// The view trim window: narrowing a record's view to the readings between
// the two graph cursors and putting the whole recording back.
namespace {
const QDateTime kStart(QDate(2020, 5, 4), QTime(8, 0, 0), Qt::UTC);

LoggerRecord Recording(int channels, int readings, int interval)
{
    LoggerRecord record;
    record.readings.recorded.channelCount = channels;
    record.readings.viewWords = channels * readings;
    record.readings.words = channels * readings;
    record.readings.intervalSeconds = interval;
    record.readings.viewStart = kStart;
    return record;
}

void MakeCurrent(FakeLinkHost &host, const LoggerRecord &record)
{
    host.loggers.Append(record);
    host.currentLogger = 0;
}

// Takes the Logger page refresh and the view rebuild requests, which are
// raised together.
bool RefreshRequested(FakeLinkHost &host)
{
    const bool page = TakeRequest(host.loggerPageRequest);
    const bool views = TakeRequest(host.window->m_rebuildViews);
    return page && views;
}

bool NothingRequested(FakeLinkHost &host)
{
    return !host.loggerPageRequest.load() && !host.window->m_rebuildViews.load();
}
}

class TestTrim : public QObject {
    Q_OBJECT

private slots:
    void applyTrim_data();
    void applyTrim();
    void applyTrimWithoutCursors();
    void applyTrimWithoutCurrentRecord_data();
    void applyTrimWithoutCurrentRecord();
    void applyTrimTwiceKeepsTheWholeRecording();
    void resetTrim();
    void resetTrimOfAnUntrimmedRecord();
    void rebuildCycle();
    void applyTrimWindowGuards_data();
    void applyTrimWindowGuards();
};

void TestTrim::applyTrim_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("cursor1");
    QTest::addColumn<int>("cursor2");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedStartOffset");
    QTest::addColumn<int>("expectedCursor1");
    QTest::addColumn<int>("expectedCursor2");

    QTest::newRow("one channel 10..20") << 1 << 100 << 10 << 20 << 11 << 600 << 10 << 20;
    QTest::newRow("three channels 10..20") << 3 << 100 << 10 << 20 << 31 << 600 << 10 << 20;
    QTest::newRow("only cursor 2") << 1 << 100 << 0 << 50 << 51 << 0 << 0 << 50;
    QTest::newRow("cursors placed right to left") << 1 << 100 << 20 << 10 << 11 << 600 << 10 << 20;
    QTest::newRow("only cursor 1: up to the last reading") << 2 << 100 << 90 << 0 << 19 << 5400 << 90 << 99;
    QTest::newRow("cursor 2 past the readings") << 1 << 30 << 10 << 50 << 20 << 600 << 10 << 29;
    QTest::newRow("both cursors past the readings") << 1 << 30 << 40 << 50 << 1 << 1740 << 29 << 29;
}

void TestTrim::applyTrim()
{
    QFETCH(int, channels);
    QFETCH(int, readings);
    QFETCH(int, cursor1);
    QFETCH(int, cursor2);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedStartOffset);
    QFETCH(int, expectedCursor1);
    QFETCH(int, expectedCursor2);

    FakeLinkHost host;
    MakeCurrent(host, Recording(channels, readings, 60));
    (*host.loggers.Lock())[0].readings.cursor1 = cursor1;
    (*host.loggers.Lock())[0].readings.cursor2 = cursor2;

    host.ApplyTrim();

    const LoggerRecord &record = host.loggers.Lock()->at(0);
    QCOMPARE(record.readings.viewWords, expectedCount);
    QCOMPARE(record.readings.viewStart, kStart.addSecs(expectedStartOffset));
    QCOMPARE(record.readings.cursor1, expectedCursor1);
    QCOMPARE(record.readings.cursor2, expectedCursor2);
    QVERIFY(record.readings.viewStored);
    QCOMPARE(record.readings.words, channels * readings);
    QCOMPARE(record.readings.untrimmedCount, channels * readings);
    QCOMPARE(record.readings.untrimmedDownloadedCount, channels * readings);
    QCOMPARE(record.readings.untrimmedStart, kStart);
    QVERIFY(RefreshRequested(host));
}

void TestTrim::applyTrimWithoutCursors()
{
    FakeLinkHost host;
    MakeCurrent(host, Recording(1, 100, 60));

    host.ApplyTrim();

    const LoggerRecord &record = host.loggers.Lock()->at(0);
    QCOMPARE(record.readings.viewWords, 100);
    QCOMPARE(record.readings.viewStart, kStart);
    QVERIFY(!record.readings.viewStored);
    QVERIFY(NothingRequested(host));
}

void TestTrim::applyTrimWithoutCurrentRecord_data()
{
    QTest::addColumn<int>("current");
    QTest::newRow("none") << -1;
    QTest::newRow("past the list") << 1;
}

void TestTrim::applyTrimWithoutCurrentRecord()
{
    QFETCH(int, current);
    FakeLinkHost host;
    host.loggers.Append(Recording(1, 100, 60));
    (*host.loggers.Lock())[0].readings.cursor1 = 10;
    (*host.loggers.Lock())[0].readings.cursor2 = 20;
    host.currentLogger = current;

    host.ApplyTrim();
    host.ResetTrim();

    QCOMPARE(host.loggers.Lock()->at(0).readings.viewWords, 100);
    QCOMPARE(host.loggers.Lock()->at(0).readings.cursor1, 10);
    QVERIFY(NothingRequested(host));
}

void TestTrim::applyTrimTwiceKeepsTheWholeRecording()
{
    FakeLinkHost host;
    MakeCurrent(host, Recording(1, 100, 60));
    (*host.loggers.Lock())[0].readings.cursor1 = 10;
    (*host.loggers.Lock())[0].readings.cursor2 = 20;
    host.ApplyTrim();

    // New cursors placed over the whole recording, then applied again.
    (*host.loggers.Lock())[0].readings.cursor1 = 40;
    (*host.loggers.Lock())[0].readings.cursor2 = 70;
    host.ApplyTrim();
    QCOMPARE(host.loggers.Lock()->at(0).readings.viewWords, 31);
    QCOMPARE(host.loggers.Lock()->at(0).readings.viewStart, kStart.addSecs(2400));

    host.ResetTrim();
    QCOMPARE(host.loggers.Lock()->at(0).readings.viewWords, 100);
    QCOMPARE(host.loggers.Lock()->at(0).readings.viewStart, kStart);
}

void TestTrim::resetTrim()
{
    FakeLinkHost host;
    MakeCurrent(host, Recording(1, 100, 60));
    (*host.loggers.Lock())[0].readings.cursor1 = 10;
    (*host.loggers.Lock())[0].readings.cursor2 = 20;
    host.ApplyTrim();
    QVERIFY(RefreshRequested(host));
    (*host.loggers.Lock())[0].readings.words = 77;

    host.ResetTrim();

    const LoggerRecord &record = host.loggers.Lock()->at(0);
    QCOMPARE(record.readings.viewWords, 100);
    QCOMPARE(record.readings.viewStart, kStart);
    QCOMPARE(record.readings.words, 77);
    QCOMPARE(record.readings.cursor1, 0);
    QCOMPARE(record.readings.cursor2, 0);
    QVERIFY(!record.readings.viewStored);
    QVERIFY(RefreshRequested(host));
}

void TestTrim::resetTrimOfAnUntrimmedRecord()
{
    // A downloaded logger whose view was never saved keeps its readings.
    FakeLinkHost host;
    MakeCurrent(host, Recording(1, 100, 60));
    (*host.loggers.Lock())[0].readings.cursor1 = 5;

    host.ResetTrim();

    QCOMPARE(host.loggers.Lock()->at(0).readings.viewWords, 100);
    QCOMPARE(host.loggers.Lock()->at(0).readings.viewStart, kStart);
    QCOMPARE(host.loggers.Lock()->at(0).readings.cursor1, 0);
    QVERIFY(RefreshRequested(host));
}

void TestTrim::rebuildCycle()
{
    // The graph is built over the whole recording between a restore and a
    // new narrowing; the narrowed view comes out the same each time.
    LoggerRecord record = Recording(2, 50, 30);
    record.readings.cursor1 = 5;
    record.readings.cursor2 = 15;
    LinkHost::ApplyTrimWindow(record.readings);
    QCOMPARE(record.readings.viewWords, 21);
    record.readings.words = 3;

    for (int cycle = 0; cycle < 2; ++cycle) {
        LinkHost::RestoreUntrimmedWindow(record.readings);
        QCOMPARE(record.readings.viewWords, 100);
        QCOMPARE(record.readings.words, 100);
        QCOMPARE(record.readings.viewStart, kStart);
        QVERIFY(record.readings.viewStored);
        LinkHost::ApplyTrimWindow(record.readings);
        QCOMPARE(record.readings.viewWords, 21);
        QCOMPARE(record.readings.viewStart, kStart.addSecs(150));
        QCOMPARE(record.readings.untrimmedCount, 100);
    }
}

void TestTrim::applyTrimWindowGuards_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleCount");

    QTest::newRow("no channel") << 0 << 100;
    QTest::newRow("no readings") << 1 << 0;
    QTest::newRow("less than one reading") << 3 << 2;
    QTest::newRow("negative count") << 1 << -5;
}

void TestTrim::applyTrimWindowGuards()
{
    QFETCH(int, channels);
    QFETCH(int, sampleCount);
    LoggerRecord record;
    record.readings.recorded.channelCount = channels;
    record.readings.viewWords = sampleCount;
    record.readings.viewStart = kStart;
    record.readings.intervalSeconds = 60;
    record.readings.cursor1 = 10;
    record.readings.cursor2 = 20;

    LinkHost::ApplyTrimWindow(record.readings);

    QCOMPARE(record.readings.viewWords, sampleCount);
    QCOMPARE(record.readings.viewStart, kStart);
    QCOMPARE(record.readings.untrimmedCount, sampleCount);
    QVERIFY(!record.readings.viewStored);
}

QTEST_GUILESS_MAIN(TestTrim)
#include "tst_trim.moc"
