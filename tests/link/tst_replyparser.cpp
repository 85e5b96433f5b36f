#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "tests/link/linkfixture.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

// The receive side fed byte by byte, without a port: line assembly, reply
// dispatch, the clock check and the download of readings.
class TestReplyParser : public QObject {
    Q_OBJECT

private slots:
    void lineAssembly_data();
    void lineAssembly();
    void longestLine_data();
    void longestLine();
    void clockReply();
    void clockReplyAfterEndCommandKeepsWindowOpen();
    void clockCheck_data();
    void clockCheck();
    void firmwareText_data();
    void firmwareText();
    void probeReply();
    void scannerLinkLeavesRecordsAlone();
    void replyForDroppedRecordIsLost();
    void echoMatches_data();
    void echoMatches();
    void firstBlockOlderFirmware();
    void wrappedMemoryInTimeOrder_data();
    void wrappedMemoryInTimeOrder();
    void olderFirmwareKeepsConfiguredCount();
    void largeBlockTakenWhole();
    void trailerCountNotReceivedFails_data();
    void trailerCountNotReceivedFails();
    void blockStopsAtMemoryBound();
    void randomBytesNeverCrash();

private:
    struct Fixture {
        LinkTestHost host;
        std::unique_ptr<CComm> link;
        QString port = QStringLiteral("/dev/ttyEMU0");
        Fixture() { host.AddLogger(port, link); }
        void Feed(const QByteArray &bytes) { link->Receiver()->Feed(bytes); }
        LoggerRecord &Record() { return (*host.loggers.Lock())[0]; }
    };

    static QByteArray Words(const QVector<quint16> &words)
    {
        QByteArray bytes;
        for (const quint16 word : words) {
            bytes.append(char(word >> 8));
            bytes.append(char(word & 0xFF));
        }
        return bytes;
    }
    static QByteArray Block(const QByteArray &raw, const QByteArray &offsetDigits)
    {
        return ".10" + QByteArray::number(raw.size(), 16).toUpper().rightJustified(4, '0') + "\r"
            + raw + ".0F" + offsetDigits + "\r";
    }
};

void TestReplyParser::lineAssembly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("status");

    QTest::newRow("plain") << QByteArray(".0B00000100\r") << 0x100u;
    QTest::newRow("line feeds around") << QByteArray("\n.0B00000100\r\n") << 0x100u;
    QTest::newRow("full stop restarts") << QByteArray(".0B0000.0B00000200\r") << 0x200u;
    QTest::newRow("garbage before") << QByteArray("xyz\x00\xff 0B.0B00000300\r", 21) << 0x300u;
    QTest::newRow("lower-case digits") << QByteArray(".0b000001ff\r") << 0x1FFu;
    QTest::newRow("too short for its code") << QByteArray(".0B0001\r") << 0u;
    QTest::newRow("no carriage return") << QByteArray(".0B00000100\n") << 0u;
    QTest::newRow("code not hexadecimal") << QByteArray(".ZB00000100\r") << 0u;
    QTest::newRow("bare full stop") << QByteArray(".\r") << 0u;
}

void TestReplyParser::lineAssembly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, status);
    Fixture f;
    f.Feed(bytes);
    QCOMPARE(f.Record().statusWord, status);
    QCOMPARE(f.host.loggerPageRequest.load(), status != 0);
}

void TestReplyParser::longestLine_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("handled");
    QTest::newRow("2047 characters") << 2047 << true;
    QTest::newRow("2048 characters") << 2048 << false;
}

void TestReplyParser::longestLine()
{
    // Full stop, code, text and carriage return: `length` characters.
    QFETCH(int, length);
    QFETCH(bool, handled);
    Fixture f;
    f.Feed(".02" + QByteArray(length - 4, 'A') + "\r");
    QCOMPARE(f.Record().firmwareText.size(), handled ? length - 3 : 0);
    // Reception goes on with the next line either way.
    f.Feed(".0B00000001\r");
    QCOMPARE(f.Record().statusWord, 1u);
}

void TestReplyParser::clockReply()
{
    Fixture f;
    f.Feed(".060000012C\r");
    QCOMPARE(f.Record().loggerClockSeconds, 300);
    QCOMPARE(f.Record().loggerClock, QDateTime(QDate(2000, 1, 1), QTime(0, 5), Qt::LocalTime));
    QVERIFY(f.link->ackReceived);
    QVERIFY(f.host.loggerPageRequest);
}

void TestReplyParser::clockReplyAfterEndCommandKeepsWindowOpen()
{
    Fixture f;
    f.link->endCommandSent = true;
    f.Feed(".060000012C\r");
    QCOMPARE(f.Record().loggerClockSeconds, 300);
    QVERIFY(!f.link->ackReceived);
}

void TestReplyParser::clockCheck_data()
{
    QTest::addColumn<bool>("armed");
    QTest::addColumn<int>("behindSeconds");
    QTest::addColumn<bool>("verified");

    QTest::newRow("in step") << true << 0 << true;
    QTest::newRow("30 s behind") << true << 30 << true;
    QTest::newRow("31 s behind") << true << 31 << false;
    QTest::newRow("30 s ahead") << true << -30 << true;
    QTest::newRow("31 s ahead") << true << -31 << false;
    QTest::newRow("a day ahead") << true << -86400 << false;
    QTest::newRow("not armed") << false << 0 << false;
}

void TestReplyParser::clockCheck()
{
    QFETCH(bool, armed);
    QFETCH(int, behindSeconds);
    QFETCH(bool, verified);

    Fixture f;
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::LocalTime);
    f.host.clock = [now] { return now; };
    f.host.window->m_clockCheckArmed = armed;
    const qint32 logger = LinkHost::DateTimeToSeconds(now) - behindSeconds;
    f.Feed(".06" + QByteArray::number(logger, 16).toUpper().rightJustified(8, '0') + "\r");
    QCOMPARE(f.host.window->m_clockVerified.load(), verified);
    QVERIFY(!f.host.window->m_clockCheckArmed);
    QCOMPARE(f.Record().loggerClockSeconds, logger);
}

void TestReplyParser::firmwareText_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("version 282") << 0x011A << QByteArray(".02Tallo Ver_00000\r")
                                 << QStringLiteral("Tallo Ver_01_26\r");
    QTest::newRow("every occurrence") << 0x0133 << QByteArray(".02Ver_xxxxx/Ver_xxxxx\r")
                                      << QStringLiteral("Ver_01_51/Ver_01_51\r");
    QTest::newRow("no version mark") << 0x011A << QByteArray(".02Tallo\r")
                                     << QStringLiteral("Tallo\r");
}

void TestReplyParser::firmwareText()
{
    QFETCH(int, firmware);
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    Fixture f;
    f.Record().firmwareVersion = quint16(firmware);
    f.Feed(line);
    QCOMPARE(f.Record().firmwareText, text);
}

void TestReplyParser::probeReply()
{
    Fixture f;
    f.Feed(".01011A\r");
    QCOMPARE(f.Record().firmwareVersion, quint16(282));
    QVERIFY(f.link->probeAnswered);

    // A probe reply without its version word is no answer.
    Fixture g;
    g.Feed(".0101\r");
    QCOMPARE(g.Record().firmwareVersion, quint16(0));
    QVERIFY(!g.link->probeAnswered);
}

void TestReplyParser::scannerLinkLeavesRecordsAlone()
{
    Fixture f;
    CComm scanner(&f.host, CComm::kScannerIndex);
    scanner.Receiver()->Feed(".030010020102\r.060000012C\r.0B00000100\r.01011A\r");
    QVERIFY(scanner.probeAnswered);
    QCOMPARE(f.Record().loggerClockSeconds, 0);
    QCOMPARE(f.Record().statusWord, 0u);
    QCOMPARE(f.Record().firmwareVersion, quint16(0));
    QVERIFY(!f.host.loggerPageRequest);
}

void TestReplyParser::replyForDroppedRecordIsLost()
{
    Fixture f;
    {
        const auto locked = f.host.loggers.Lock();
        locked->clear();
    }
    f.Feed(".060000012C\r.0B00000100\r.01011A\r");
    QVERIFY(!f.host.loggerPageRequest);
    // Another logger that took the row meanwhile is not written either.
    std::unique_ptr<CComm> other;
    f.host.AddLogger(QStringLiteral("/dev/ttyEMU1"), other);
    f.Feed(".0B00000100\r");
    QCOMPARE((*f.host.loggers.Lock())[0].statusWord, 0u);
}

void TestReplyParser::echoMatches_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("matches");

    const QString frame = QStringLiteral(".04002002ABCD\r\n");
    QTest::newRow("same address, length and bytes") << frame << QByteArray(".03002002ABCD\r") << true;
    QTest::newRow("one data digit differs") << frame << QByteArray(".03002002ABCE\r") << false;
    QTest::newRow("other address") << frame << QByteArray(".03002102ABCD\r") << false;
    QTest::newRow("byte missing") << frame << QByteArray(".03002002AB\r") << false;
    QTest::newRow("nothing pending") << QString() << QByteArray(".03\r") << false;
}

void TestReplyParser::echoMatches()
{
    QFETCH(QString, frame);
    QFETCH(QByteArray, reply);
    QFETCH(bool, matches);
    QCOMPARE(CGestionSerie::EchoMatches(frame, reply), matches);
}

void TestReplyParser::firstBlockOlderFirmware()
{
    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = 276;
    record.memorySize = 32768;
    record.sampleCount = 700;
    record.readings.samples[300] = 123; // left from an earlier download

    // Raw bytes that look like line marks are data inside a block.
    QVector<quint16> words;
    for (int i = 0; i < 256; ++i)
        words << quint16(i == 7 ? 0x2E0D : (i * 257) & 0xFFFF);
    f.Feed(Block(Words(words), "0000"));

    QCOMPARE(record.downloadPosition, 256);
    // The record keeps its readings until the trailer accounts for the
    // new ones.
    QCOMPARE(record.readings.samples[300], qint16(123));
    QCOMPARE(record.readings.samples[0], qint16(0));
    QVERIFY(f.host.progressRequest & Progress::kStart);
    QCOMPARE(f.host.progressMaximum.load(), 700);
    QVERIFY(f.host.actionsRequest);
    QVERIFY(f.link->Receiver()->DownloadActive());
    QVERIFY(!record.dataPresent);

    f.Feed(".0FFFFF0100" "00000E10" "00001C20" "\r");
    QVERIFY(record.dataPresent);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(quint16(record.readings.samples[i]), words[i]);
    QCOMPARE(record.readings.samples[300], qint16(0));
}

void TestReplyParser::wrappedMemoryInTimeOrder_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("start");

    // Start computed back from the end, the time of the last reading:
    // readings = count / channels, the first one (readings - 1) intervals
    // earlier.
    QTest::newRow("newer, 2 channels") << 306 << 100 << 1000 << 2 << 60 << 100000 << 70060;
    QTest::newRow("newer, pointer 0") << 306 << 0 << 300 << 1 << 10 << 5000 << 2010;
    QTest::newRow("older") << 276 << 100 << 300 << 1 << 60 << 100000 << 82060;
}

void TestReplyParser::wrappedMemoryInTimeOrder()
{
    QFETCH(int, firmware);
    QFETCH(int, pointer);
    QFETCH(int, count);
    QFETCH(int, channels);
    QFETCH(int, interval);
    QFETCH(int, end);
    QFETCH(int, start);

    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = quint16(firmware);
    record.memorySize = 65536;
    record.sampleCount = count / 2;
    record.statusWord = LoggerStatus::kMemoryWrapped;
    // The readings take their interval and channel layout, and where the
    // oldest of them is, from the configuration the logger was read with,
    // not from what the record holds for the next trip.
    ImageParams params;
    params.writePointerBytes = quint32(2 * pointer);
    params.intervalSeconds = quint16(interval);
    params.flags = ConfigFlag::kIntEnabled | (channels > 1 ? ConfigFlag::kHumEnabled : 0);
    params.sensorPresence = channels > 1 ? SensorPresence::kDigital : SensorPresence::kInternal;
    // As the logger's last read received it, and decoded.
    record.imageRead = ToImage(LayoutImage(params, firmware));
    record.imageWork = record.imageRead;
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        LinkHost::SwapConfigByteOrder(record.imageWork.data());
    record.channelCount = 3;
    record.intervalSeconds = 2 * interval;

    QVector<quint16> memory;
    for (int i = 0; i < count; ++i)
        memory << quint16(i);
    const bool shortOffsets = firmware <= 276;
    const QByteArray raw = Words(memory);
    for (int offset = 0; offset < count; offset += 1000) {
        const QByteArray digits = QByteArray::number(offset, 16).toUpper().rightJustified(shortOffsets ? 4 : 8, '0');
        f.Feed(Block(raw.mid(offset * 2, 2000), digits));
    }
    const QByteArray n = QByteArray::number(count, 16).toUpper();
    if (shortOffsets)
        f.Feed(".0FFFFF" + n.rightJustified(4, '0') + "00000000" + QByteArray::number(end, 16).rightJustified(8, '0') + "\r");
    else
        f.Feed(".0FFFFFFFFF" + n.rightJustified(8, '0') + "00000000" + QByteArray::number(end, 16).rightJustified(8, '0') + "\r");

    QVERIFY(record.dataPresent);
    QCOMPARE(record.downloadedCount, count);
    QCOMPARE(record.sampleCount, count);
    QCOMPARE(record.readings.untrimmedCount, count);
    const int oldest = pointer > 0 && pointer < count ? pointer : 0;
    for (int i = 0; i < count; ++i)
        QCOMPARE(record.readings.samples[i], qint16((oldest + i) % count));
    QCOMPARE(record.endSeconds, end);
    QCOMPARE(record.startSeconds, start);
    QCOMPARE(record.startTime, LinkHost::SecondsToDateTime(start));
    QCOMPARE(record.readings.words, count);
    QCOMPARE(record.readings.startSeconds, start);
    QCOMPARE(record.readings.endSeconds, end);
    QCOMPARE(record.readings.startTime, LinkHost::SecondsToDateTime(start));
    QCOMPARE(record.readings.intervalSeconds, interval);
    if (!shortOffsets) {
        // The image a data file saves says the same start.
        QCOMPARE(LinkHost::GetBigEndian(record.readings.image.data(), 40, 32), quint32(start));
        QCOMPARE(record.userIdDownloaded, 42);
        QCOMPARE(record.userNameDownloaded, QStringLiteral("A.Lovelace"));
    }
    QVERIFY(f.host.window->m_rebuildViews);
    QVERIFY(f.host.progressRequest & Progress::kFinish);
    QVERIFY(!f.link->Receiver()->DownloadActive());
}

void TestReplyParser::olderFirmwareKeepsConfiguredCount()
{
    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = 276;
    record.memorySize = 32768;
    record.sampleCount = 64;
    f.Feed(Block(Words(QVector<quint16>(64, 0x0123)), "0000"));
    f.Feed(".0FFFFF0040" "00000E10" "00001C20" "\r");
    QVERIFY(record.dataPresent);
    QCOMPARE(record.downloadedCount, 64);
    QCOMPARE(record.sampleCount, 64);
    // The readings hold the trailer's count and start.
    QCOMPARE(record.readings.words, 64);
    QCOMPARE(record.readings.startSeconds, 3600);
    QCOMPARE(record.startSeconds, 3600);
    QCOMPARE(record.endSeconds, 7200);
    QCOMPARE(record.userIdDownloaded, 0);
}

void TestReplyParser::largeBlockTakenWhole()
{
    // A block announced larger than a reply line is taken whole, and the
    // line after the block is still found.
    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = 306;
    record.memorySize = 65536;
    QVector<quint16> words;
    for (int i = 0; i < 1200; ++i)
        words << quint16(0x2E0D); // ".\r" in every word
    f.Feed(Block(Words(words), "00000000"));
    QCOMPARE(record.downloadPosition, 1200);
    f.Feed(".0FFFFFFFFF" "000004B0" "00000000" "00001000" "\r");
    QVERIFY(record.dataPresent);
    QCOMPARE(record.downloadedCount, 1200);
    QCOMPARE(record.readings.samples[1199], qint16(0x2E0D));
    QCOMPARE(record.readings.samples[1200], qint16(0));
}

void TestReplyParser::trailerCountNotReceivedFails_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::newRow("more announced than sent") << QByteArray("FFFFFFFF");
    QTest::newRow("fewer announced than sent") << QByteArray("00000032");
}

void TestReplyParser::trailerCountNotReceivedFails()
{
    QFETCH(QByteArray, count);
    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = 306;
    record.memorySize = 65536;
    record.channelCount = 1;
    record.readings.samples[0] = 55; // readings of an earlier download
    record.sampleCount = 1;
    f.Feed(Block(Words(QVector<quint16>(100, 7)), "00000000"));
    f.Feed(".0FFFFFFFFF" + count + "00000000" "00001000" "\r");
    QVERIFY(!record.dataPresent);
    QVERIFY(record.downloadFailed);
    QCOMPARE(record.readings.samples[0], qint16(55));
    QCOMPARE(record.sampleCount, 1);
    QVERIFY(!f.host.window->m_rebuildViews);
    QCOMPARE(f.host.TakeNotices().size(), 1);
    QVERIFY(!f.link->Receiver()->DownloadActive());
}

void TestReplyParser::blockStopsAtMemoryBound()
{
    Fixture f;
    LoggerRecord &record = f.Record();
    record.firmwareVersion = 306;
    record.memorySize = 200; // bytes, used as the word bound
    f.Feed(Block(Words(QVector<quint16>(150, 1)), "00000000"));
    f.Feed(Block(Words(QVector<quint16>(150, 2)), "00000096"));
    QCOMPARE(record.downloadPosition, 200);
    f.Feed(".0FFFFFFFFF" "000000C8" "00000000" "00001000" "\r");
    QVERIFY(record.dataPresent);
    QCOMPARE(record.readings.samples[199], qint16(2));
    QCOMPARE(record.readings.samples[200], qint16(0));
}

void TestReplyParser::randomBytesNeverCrash()
{
    // Random bytes biased towards what lines are made of, with every reply
    // code, for every firmware generation.
    static const char kAlphabet[] = "..\r\r\n0123456789ABCDEFabcdef\xff\x00 Ver_";
    const QByteArray alphabet(kAlphabet, int(sizeof(kAlphabet)) - 1);
    const QByteArray codes[] = {"01", "02", "03", "06", "07", "08", "0B", "0F", "10", "0C", "FF"};
    for (const int firmware : {0, 276, 279, 282, 306}) {
        QRandomGenerator random(quint32(firmware) + 1);
        Fixture f;
        f.Record().firmwareVersion = quint16(firmware);
        f.Record().memorySize = 65536;
        f.Record().channelCount = int(random.bounded(3));
        f.Record().statusWord = LoggerStatus::kMemoryWrapped;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            if (random.bounded(2) == 0)
                bytes = "." + codes[random.bounded(int(std::size(codes)))];
            const int length = int(random.bounded(random.bounded(10) == 0 ? 2400 : 40));
            for (int i = 0; i < length; ++i)
                bytes.append(random.bounded(4) == 0 ? char(random.bounded(256))
                                                    : alphabet[int(random.bounded(alphabet.size()))]);
            f.Feed(bytes);
        }
        const LoggerRecord &record = f.Record();
        QVERIFY(record.downloadedCount >= 0 && record.downloadedCount <= kMaxSampleWords);
        QVERIFY(record.downloadPosition >= 0 && record.downloadPosition <= kMaxSampleWords);
    }
}

QTEST_GUILESS_MAIN(TestReplyParser)
#include "tst_replyparser.moc"
