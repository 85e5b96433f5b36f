// Downloads over the serial link against the logger emulator: both memory
// layouts, wrapped memories, block sizes and garbage between replies, and
// the downloads that fail (a block lost, a logger that stops sending).

#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "tests/link/linksession.h"
#include "tests/support/fastlinktimings.h"

#include <QtTest>

#include <algorithm>

class TestLinkDownload : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void download_data();
    void download();
    void incompleteDownloadFails_data();
    void incompleteDownloadFails();
    void stalledDownloadFails_data();
    void stalledDownloadFails();

private:
    static constexpr int kWaitMs = LinkSession::kWaitMs;
};

void TestLinkDownload::download_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("wrapAt");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<int>("blockBytes");
    QTest::addColumn<int>("channels");

    QTest::newRow("older 276, plain") << 276 << 3000 << 0 << false << 2048 << 1;
    QTest::newRow("older 279, wrapped") << 279 << 3000 << 1234 << false << 2048 << 1;
    QTest::newRow("newer 306, plain") << 306 << 5000 << 0 << false << 2048 << 1;
    QTest::newRow("newer 306, wrapped") << 306 << 5000 << 4097 << false << 2048 << 1;
    QTest::newRow("newer 306, garbage between replies") << 306 << 2500 << 0 << true << 2048 << 1;
    // Blocks larger than a line: 2,000 readings of 3 channels.
    QTest::newRow("newer 306, 4096-byte blocks") << 306 << 6000 << 0 << false << 4096 << 3;
    QTest::newRow("older 276, 4096-byte blocks") << 276 << 6000 << 0 << false << 4096 << 1;
    QTest::newRow("newer 306, wrapped, 3 channels") << 306 << 6000 << 3001 << false << 4096 << 3;
}

void TestLinkDownload::download()
{
    QFETCH(int, firmware);
    QFETCH(int, words);
    QFETCH(int, wrapAt);
    QFETCH(bool, garbage);
    QFETCH(int, blockBytes);
    QFETCH(int, channels);

    ImageParams params;
    // The write pointer: the end of the readings, or where a wrapped memory
    // writes next (its oldest reading).
    params.writePointerBytes = quint32(wrapAt > 0 ? wrapAt : words) * 2;
    if (channels == 3) {
        params.sensorPresence = SensorPresence::kExternal | SensorPresence::kDigital;
        params.flags |= ConfigFlag::kExtEnabled | ConfigFlag::kHumEnabled;
    }
    const QByteArray readings = RandomWords(words, quint32(firmware + words + wrapAt));
    LinkSession s;
    QStringList options{"--firmware", QString::number(firmware),
                        "--image", s.emulator.WriteFile("image.in", LayoutImage(params, firmware)),
                        "--readings", s.emulator.WriteFile("readings.in", readings),
                        "--start-seconds", "1000", "--end-seconds", "2000000",
                        "--block-bytes", QString::number(blockBytes)};
    if (wrapAt > 0)
        options << "--wrap" << QString::number(wrapAt);
    if (garbage)
        options << "--garbage";
    QVERIFY(s.Start(options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready(); }));
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QVERIFY(s.WaitFor([&] { return s.HasData(); }));

    const auto locked = s.host.loggers.Lock();
    const LoggerRecord &record = *locked.FindByPort(s.port);
    QCOMPARE(record.channelCount, channels);
    QCOMPARE(record.downloadedCount, words);
    for (int i = 0; i < words; ++i) {
        const qint16 expected = qint16(quint16(quint8(readings[2 * i]) << 8 | quint8(readings[2 * i + 1])));
        if (record.readings.samples[size_t(i)] != expected)
            QFAIL(qPrintable(QStringLiteral("word %1 differs").arg(i)));
    }
    QCOMPARE(record.endSeconds, 2000000);
    // A wrapped memory's first reading lies (readings - 1) intervals before
    // the last one, which the trailer's end time stamps.
    const int start = wrapAt > 0 ? 2000000 - (words / channels - 1) * 60 : 1000;
    QCOMPARE(record.startSeconds, start);
    // The image the readings were recorded under, which a data file saves,
    // says the same start.
    if (wrapAt > 0 && firmware >= 282)
        QCOMPARE(LinkHost::GetBigEndian(record.readings.image.data(), ConfigImage::New::kLoggerStart, 32),
                 quint32(start));
    QVERIFY(s.host.progressRequest & Progress::kFinish);
    QVERIFY(s.host.window->m_rebuildViews);
    QVERIFY(!s.link->Receiver()->DownloadActive());
    QVERIFY(!s.host.noticeRequest);
}

void TestLinkDownload::incompleteDownloadFails_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("blockBytes");
    QTest::newRow("newer 306, block lost") << 306 << 2048;
    QTest::newRow("older 276, block lost") << 276 << 2048;
    QTest::newRow("newer 306, 4096-byte block lost") << 306 << 4096;
}

void TestLinkDownload::incompleteDownloadFails()
{
    QFETCH(int, firmware);
    QFETCH(int, blockBytes);
    constexpr int kWords = 6000;
    ImageParams params;
    params.writePointerBytes = kWords * 2;
    LinkSession s;
    QVERIFY(s.Start({"--firmware", QString::number(firmware),
                     "--image", s.emulator.WriteFile("image.in", LayoutImage(params, firmware)),
                     "--readings", s.emulator.WriteFile("readings.in", RandomWords(kWords, 5)),
                     "--block-bytes", QString::number(blockBytes), "--skip-block", "2"}));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready(); }));
    // Readings of an earlier download, not saved yet.
    {
        const auto locked = s.host.loggers.Lock();
        LoggerRecord &record = *locked.FindByPort(s.port);
        record.readings.samples.fill(qint16(77));
        record.dataPresent = true;
        record.downloadedCount = 10;
    }
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));
    const QStringList errors = s.host.TakeNotices();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Warning!")) && errors.first().contains(s.port)
                 && errors.first().contains(QString::number(kWords)),
             qPrintable(errors.first()));

    const auto locked = s.host.loggers.Lock();
    const LoggerRecord &record = *locked.FindByPort(s.port);
    QVERIFY(record.downloadFailed);
    QCOMPARE(record.downloadedCount, 10);
    const auto &samples = record.readings.samples;
    QVERIFY(std::all_of(samples.begin(), samples.end(), [](qint16 w) { return w == 77; }));
    QVERIFY(!s.host.window->m_rebuildViews);
    QVERIFY(s.host.progressRequest & Progress::kCancel);
    QVERIFY(!(s.host.progressRequest & Progress::kFinish));
    QVERIFY(!s.link->Receiver()->DownloadActive());
}

void TestLinkDownload::stalledDownloadFails_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("a quiet line") << QStringList();
    // Stray bytes keep coming after the logger stopped sending: they are
    // not the download's.
    QTest::newRow("a line never quiet") << QStringList{"--noise", "0.5"};
}

void TestLinkDownload::stalledDownloadFails()
{
    QFETCH(QStringList, options);
    ImageParams params;
    params.writePointerBytes = 3000 * 2;
    LinkSession s;
    QVERIFY(s.Start(QStringList{"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(params)),
                                "--readings", s.emulator.WriteFile("readings.in", RandomWords(3000, 7)),
                                "--stop-download-after", "1"}
                    + options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready(); }));
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));
    QVERIFY(!s.HasData());
    QVERIFY(s.Read<bool>([](const LoggerRecord &r) { return r.downloadFailed; }));
    QVERIFY(!s.link->Receiver()->DownloadActive());
    // The bar ends empty, not full as after a download that completed.
    QVERIFY(s.host.progressRequest & Progress::kCancel);
    QVERIFY(!(s.host.progressRequest & Progress::kFinish));
    QVERIFY(s.host.TakeNotices().first().contains(s.port));

    // The link still works afterwards.
    s.host.loggerPageRequest = false;
    s.link->QueueCommand(CComm::kCmdClock);
    QVERIFY(s.WaitFor([&] { return s.host.loggerPageRequest.load(); }));
}

QTEST_GUILESS_MAIN(TestLinkDownload)
#include "tst_linkdownload.moc"
