#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "platform/serialports.h"
#include "tests/link/linkfixture.h"
#include "tests/support/fastlinktimings.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <algorithm>
#include <memory>

#include <signal.h>

// The serial link end to end against the logger emulator on a
// pseudo-terminal: probe, clock, configuration, password, download,
// programming writes and their echoes, and a logger that goes away.
class TestLinkEmulator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void probeFindsLogger_data();
    void probeFindsLogger();
    void clockRead();
    void configurationRead_data();
    void configurationRead();
    void passwordFlow();
    void download_data();
    void download();
    void incompleteDownloadFails_data();
    void incompleteDownloadFails();
    void programmingWrite();
    void resendAfterLostEcho_data();
    void resendAfterLostEcho();
    void unconfirmedWriteStopsTransfer();
    void refusedWrites_data();
    void refusedWrites();
    void stalledDownloadFails();
    void loggerGoesAway();
    void lostPortIsNotOpenedAgain();
    void emulatorEndsWithItsTest();

private:
    static constexpr int kWaitMs = 30000;

    static QString Script() { return QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py"); }

    // One emulated logger with its record and a running link.
    struct Session {
        LinkTestHost host;
        LoggerEmulator emulator{Script()};
        std::unique_ptr<CComm> link;
        QString port;

        bool Start(const QStringList &options)
        {
            port = emulator.Start(options);
            if (port.isEmpty())
                return false;
            host.AddLogger(port, link);
            link->StartLink(port, SerialPorts::kLoggerBaud, SerialPorts::kFlowOff);
            return true;
        }
        ~Session()
        {
            if (link) {
                link->RequestStop();
                link->wait();
            }
            emulator.Stop();
        }
        template <typename T>
        T Read(const std::function<T(const LoggerRecord &)> &read)
        {
            return host.Read<T>(port, read);
        }
        bool Ready() { return Read<bool>([](const LoggerRecord &r) { return r.ready; }); }
        bool HasData() { return Read<bool>([](const LoggerRecord &r) { return r.dataPresent; }); }
        bool Idle() { return link->QueueLength() == 0 && !link->WritePending(); }
        void ReadConfiguration()
        {
            link->QueueCommand(CComm::kCmdWake);
            link->QueueCommand(CComm::kCmdEnd);
        }
    };
};

void TestLinkEmulator::probeFindsLogger_data()
{
    QTest::addColumn<bool>("canDownload");
    QTest::addColumn<bool>("canConfigure");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("found");

    QTest::newRow("free port, user may download") << true << false << false << true;
    QTest::newRow("free port, user may configure") << false << true << false << true;
    QTest::newRow("user without either right") << false << false << false << false;
    QTest::newRow("port already attached") << true << true << true << false;
}

void TestLinkEmulator::probeFindsLogger()
{
    QFETCH(bool, canDownload);
    QFETCH(bool, canConfigure);
    QFETCH(bool, inUse);
    QFETCH(bool, found);

    LinkTestHost host;
    host.canDownload = canDownload;
    host.canConfigure = canConfigure;
    LoggerEmulator emulator(Script());
    const QString port = emulator.Start({"--firmware", "306"});
    QVERIFY(!port.isEmpty());
    std::unique_ptr<CComm> attached;
    if (inUse)
        host.AddLogger(port, attached);

    CComm scanner(&host, CComm::kScannerIndex);
    const QString missing = QStringLiteral("/dev/pts/vp-no-such-port");
    scanner.SetPortLister([port, missing] { return QStringList{missing, port}; });
    scanner.start();
    QVERIFY(scanner.wait(kWaitMs));
    QCOMPARE(scanner.ScannedPorts(), (QStringList{missing, port}));
    QCOMPARE(host.TakeFoundPorts(), found ? QStringList{port} : QStringList{});
    // The scanner stops reading at the first answer, which may come before
    // the emulator has taken in the second probe.
    QTRY_COMPARE_WITH_TIMEOUT(emulator.Commands().count(QStringLiteral("01")), found ? 2 : 0, kWaitMs);
}

void TestLinkEmulator::clockRead()
{
    Session s;
    QVERIFY(s.Start({"--firmware", "306", "--clock-offset", "1000"}));
    s.link->QueueCommand(CComm::kCmdWake);
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.Read<qint32>([](const LoggerRecord &r) { return r.loggerClockSeconds; }) != 0,
                             kWaitMs);
    const qint32 clock = s.Read<qint32>([](const LoggerRecord &r) { return r.loggerClockSeconds; });
    const qint32 expected = s.host.LoggerClockNow() + 1000;
    QVERIFY2(qAbs(clock - expected) <= 5, qPrintable(QString::number(clock - expected)));
    QCOMPARE(s.Read<QDateTime>([](const LoggerRecord &r) { return r.loggerClock; }),
             LinkHost::SecondsToDateTime(clock));

    // An idle link closes its port; the next frame opens it again.
    QTRY_VERIFY_WITH_TIMEOUT(!s.link->PortOpen(), kWaitMs);
    s.host.loggerPageRequest = false;
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.host.loggerPageRequest, kWaitMs);
    QCOMPARE(s.emulator.Commands().count(QStringLiteral("06")), 2);
}

void TestLinkEmulator::configurationRead_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("garbage");
    QTest::addColumn<QString>("firmwareText");

    QTest::newRow("older layout, 276") << 276 << false << QStringLiteral("Tallo Ver_01_20\r");
    QTest::newRow("older layout, 279") << 279 << false << QStringLiteral("Tallo Ver_01_23\r");
    QTest::newRow("newer layout, 306") << 306 << false << QStringLiteral("Tallo Ver_01_50\r");
    QTest::newRow("garbage between replies") << 306 << true << QStringLiteral("Tallo Ver_01_50\r");
}

void TestLinkEmulator::configurationRead()
{
    QFETCH(int, firmware);
    QFETCH(bool, garbage);
    QFETCH(QString, firmwareText);

    ImageParams params;
    params.serial = "SN-4711";
    params.description = "Pharmacy";
    params.tripCount = 3;
    Session s;
    LoggerEmulator &emulator = s.emulator;
    const QString image = emulator.WriteFile("image.in", LayoutImage(params, firmware));
    QStringList options{"--firmware", QString::number(firmware), "--image", image, "--status", "80"};
    if (garbage)
        options << "--garbage";
    QVERIFY(s.Start(options));
    s.ReadConfiguration();
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready(), kWaitMs);

    QMutexLocker lock(&s.host.loggersLock);
    const LoggerRecord &record = *s.host.FindByPort(s.port);
    QCOMPARE(int(record.firmwareVersion), firmware);
    QCOMPARE(record.firmwareText, firmwareText);
    QCOMPARE(record.serialNumber, QStringLiteral("SN-4711"));
    QCOMPARE(record.productCode, QStringLiteral("KQ-CC-S-8-L"));
    QCOMPARE(record.description, QStringLiteral("Pharmacy"));
    QCOMPARE(record.tripCount, 3);
    QCOMPARE(record.intervalSeconds, 60);
    QCOMPARE(record.statusWord, 0x80u);
    QVERIFY(s.host.programTimesRequest);
    QVERIFY(s.host.loggerPageRequest);
}

void TestLinkEmulator::passwordFlow()
{
    Session s;
    const QString image = s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()));
    QVERIFY(s.Start({"--firmware", "306", "--image", image, "--password", "1234"}));
    s.ReadConfiguration();
    QTRY_VERIFY_WITH_TIMEOUT(s.host.passwordRequest, kWaitMs);
    QVERIFY(!s.Ready());

    // The dialog's answer for this logger, then the read it asks for.
    {
        QMutexLocker lock(&s.host.loggersLock);
        QCOMPARE(s.host.passwordPort, s.port);
        s.host.enteredPassword = 1234;
    }
    s.host.passwordRequest = false;
    s.link->QueueCommand(CComm::kCmdWake);
    s.link->QueueCommand(CComm::kCmdEnd);
    s.link->QueueReadBytes(0, 255);
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready() && s.Idle(), kWaitMs);
    // The read is the last frame: the link is idle once it has sent it,
    // which may be before the emulator has taken it in.
    QTRY_VERIFY2_WITH_TIMEOUT(s.emulator.Commands().contains(QStringLiteral("030000FF")),
                              qPrintable(s.emulator.Commands().join(QLatin1Char(' '))), kWaitMs);
    QVERIFY(!s.host.passwordRequest);
}

void TestLinkEmulator::download_data()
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

void TestLinkEmulator::download()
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
    Session s;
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
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready(), kWaitMs);
    s.link->QueueCommand(CComm::kCmdWake);
    s.link->QueueCommand(CComm::kCmdDownload);
    QTRY_VERIFY_WITH_TIMEOUT(s.HasData(), kWaitMs);

    QMutexLocker lock(&s.host.loggersLock);
    const LoggerRecord &record = *s.host.FindByPort(s.port);
    QCOMPARE(record.channelCount, channels);
    QCOMPARE(record.downloadedCount, words);
    for (int i = 0; i < words; ++i) {
        const qint16 expected = qint16(quint16(quint8(readings[2 * i]) << 8 | quint8(readings[2 * i + 1])));
        if (record.samples[size_t(i)] != expected)
            QFAIL(qPrintable(QStringLiteral("word %1 differs").arg(i)));
    }
    QCOMPARE(record.endSeconds, 2000000);
    // A wrapped memory's first reading lies (readings - 1) intervals before
    // the last one, which the trailer's end time stamps.
    const int start = wrapAt > 0 ? 2000000 - (words / channels - 1) * 60 : 1000;
    QCOMPARE(record.startSeconds, start);
    if (wrapAt > 0 && firmware >= 282)
        QCOMPARE(LinkHost::GetBigEndian(record.imageWork.data(), ConfigImage::New::kLoggerStart, 32),
                 quint32(start));
    QVERIFY(s.host.progressRequest & Progress::kFinish);
    QVERIFY(s.host.window->m_rebuildViews);
    QVERIFY(!s.link->Receiver()->DownloadActive());
    QVERIFY(!s.host.linkErrorRequest);
}

void TestLinkEmulator::incompleteDownloadFails_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("blockBytes");
    QTest::newRow("newer 306, block lost") << 306 << 2048;
    QTest::newRow("older 276, block lost") << 276 << 2048;
    QTest::newRow("newer 306, 4096-byte block lost") << 306 << 4096;
}

void TestLinkEmulator::incompleteDownloadFails()
{
    QFETCH(int, firmware);
    QFETCH(int, blockBytes);
    constexpr int kWords = 6000;
    ImageParams params;
    params.writePointerBytes = kWords * 2;
    Session s;
    QVERIFY(s.Start({"--firmware", QString::number(firmware),
                     "--image", s.emulator.WriteFile("image.in", LayoutImage(params, firmware)),
                     "--readings", s.emulator.WriteFile("readings.in", RandomWords(kWords, 5)),
                     "--block-bytes", QString::number(blockBytes), "--skip-block", "2"}));
    s.ReadConfiguration();
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready(), kWaitMs);
    // Readings of an earlier download, not saved yet.
    {
        QMutexLocker lock(&s.host.loggersLock);
        LoggerRecord &record = *s.host.FindByPort(s.port);
        record.samples.fill(qint16(77));
        record.dataPresent = true;
        record.downloadedCount = 10;
    }
    s.link->QueueCommand(CComm::kCmdWake);
    s.link->QueueCommand(CComm::kCmdDownload);
    QTRY_VERIFY_WITH_TIMEOUT(s.host.linkErrorRequest, kWaitMs);
    const QStringList errors = s.host.TakeLinkErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Warning!")) && errors.first().contains(s.port)
                 && errors.first().contains(QString::number(kWords)),
             qPrintable(errors.first()));

    QMutexLocker lock(&s.host.loggersLock);
    const LoggerRecord &record = *s.host.FindByPort(s.port);
    QVERIFY(record.downloadFailed);
    QCOMPARE(record.downloadedCount, 10);
    QVERIFY(std::all_of(record.samples.begin(), record.samples.end(), [](qint16 w) { return w == 77; }));
    QVERIFY(!s.host.window->m_rebuildViews);
    QVERIFY(s.host.progressRequest & Progress::kCancel);
    QVERIFY(!(s.host.progressRequest & Progress::kFinish));
    QVERIFY(!s.link->Receiver()->DownloadActive());
}

void TestLinkEmulator::programmingWrite()
{
    // The logger's own pauses against its own busy times; the other tests
    // here run at shorter ones.
    const ProductLinkTimings productTimings;
    Session s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before)}));
    s.ReadConfiguration();
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready(), kWaitMs);

    // A new description and interval (little-endian on the logger).
    QByteArray after = before;
    PutText(after, 128, "Deep freezer 7");
    PutLittle(after, 20, 300, 2);
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    s.link->QueueCommandByte(CComm::kCmdPrepare, 0);
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 9);
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    s.link->QueueCommand(CComm::kCmdEnd);
    QTRY_VERIFY_WITH_TIMEOUT(s.Idle() && s.emulator.Commands().contains(QStringLiteral("0C")), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.emulator.Image(), after, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(s.Read<QString>([](const LoggerRecord &r) { return r.description; }),
                              QStringLiteral("Deep freezer 7"), kWaitMs);
    QCOMPARE(s.Read<qint32>([](const LoggerRecord &r) { return r.intervalSeconds; }), 300);
    // Each frame came after the logger's busy time of the one before, each
    // write was confirmed once, then the commit followed.
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^busy")), QStringList());
    QCOMPARE(commands.filter(QRegularExpression("^04")).size(), 8);
    QVERIFY(commands.indexOf(QStringLiteral("0700")) > commands.lastIndexOf(QRegularExpression("^04")));
}

void TestLinkEmulator::resendAfterLostEcho_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("write lost, no echo") << QStringLiteral("--miss-echo");
    QTest::newRow("echo with a wrong digit") << QStringLiteral("--bad-echo");
}

void TestLinkEmulator::resendAfterLostEcho()
{
    QFETCH(QString, fault);
    Session s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before), fault, "1"}));

    QByteArray after = before;
    PutText(after, 128, "Resent");
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 1);
    const QString frame = s.link->QueuedFrames().first().mid(1).trimmed();
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(s.emulator.Commands().contains(QStringLiteral("0700")), kWaitMs);
    QCOMPARE(s.emulator.Image(), after);
    // Sent twice; the commit waited for the confirmed second one and for the
    // logger's write time after it.
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^busy")), QStringList());
    QCOMPARE(commands.count(frame), 2);
    QVERIFY(commands.indexOf(QStringLiteral("0700")) > commands.lastIndexOf(frame));
    QVERIFY(!s.host.linkErrorRequest);
}

void TestLinkEmulator::unconfirmedWriteStopsTransfer()
{
    Session s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before),
                     "--miss-echo", "1000"}));
    QByteArray after = before;
    after[300] = 0x11;
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false);
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    s.link->QueueCommand(CComm::kCmdEnd);

    QTRY_VERIFY_WITH_TIMEOUT(s.host.linkErrorRequest, 60000);
    const QStringList errors = s.host.TakeLinkErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(s.port));
    QVERIFY(s.Idle());
    const QStringList commands = s.emulator.Commands();
    QCOMPARE(commands.filter(QRegularExpression("^04")).size(), CComm::kMaxWriteResends + 1);
    QVERIFY(!commands.contains(QStringLiteral("0700")));
    QCOMPARE(s.emulator.Image(), before);
}

void TestLinkEmulator::refusedWrites_data()
{
    QTest::addColumn<QString>("refuseSeconds");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("port refuses for a moment") << QStringLiteral("1.5") << true;
    QTest::newRow("port refuses for good") << QStringLiteral("-1") << false;
}

void TestLinkEmulator::refusedWrites()
{
    QFETCH(QString, refuseSeconds);
    QFETCH(bool, delivered);
    Session s;
    const QByteArray before = NewLayoutImage(ImageParams());
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", before),
                     "--refuse-writes", refuseSeconds}));
    QByteArray after = before;
    PutText(after, 128, "Refused");
    const auto *oldBytes = reinterpret_cast<const unsigned char *>(before.constData());
    const auto *newBytes = reinterpret_cast<const unsigned char *>(after.constData());
    QCOMPARE(s.host.WriteChangedBytes(oldBytes, newBytes, 4, 768, 0, false), 1);
    const QString frame = s.link->QueuedFrames().first().mid(1).trimmed();
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);

    if (delivered) {
        // Each frame arrives once, in order, and nothing is reported.
        QTRY_VERIFY_WITH_TIMEOUT(s.emulator.Commands().contains(QStringLiteral("0700")), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(s.emulator.Image(), after, kWaitMs);
        const QStringList commands = s.emulator.Commands();
        QCOMPARE(commands, (QStringList{frame, QStringLiteral("0700")}));
        QVERIFY(!s.host.linkErrorRequest);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(s.host.linkErrorRequest, 60000);
        const QStringList errors = s.host.TakeLinkErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(s.port), qPrintable(errors.first()));
        QVERIFY(s.Idle());
        QCOMPARE(s.emulator.Commands(), QStringList());
        QCOMPARE(s.emulator.Image(), before);
    }
}

void TestLinkEmulator::stalledDownloadFails()
{
    ImageParams params;
    params.writePointerBytes = 3000 * 2;
    Session s;
    QVERIFY(s.Start({"--firmware", "306",
                     "--image", s.emulator.WriteFile("image.in", NewLayoutImage(params)),
                     "--readings", s.emulator.WriteFile("readings.in", RandomWords(3000, 7)),
                     "--stop-download-after", "1"}));
    s.ReadConfiguration();
    QTRY_VERIFY_WITH_TIMEOUT(s.Ready(), kWaitMs);
    s.link->QueueCommand(CComm::kCmdWake);
    s.link->QueueCommand(CComm::kCmdDownload);
    QTRY_VERIFY_WITH_TIMEOUT(s.host.linkErrorRequest, 60000);
    QVERIFY(!s.HasData());
    QVERIFY(s.Read<bool>([](const LoggerRecord &r) { return r.downloadFailed; }));
    QVERIFY(!s.link->Receiver()->DownloadActive());
    // The bar ends empty, not full as after a download that completed.
    QVERIFY(s.host.progressRequest & Progress::kCancel);
    QVERIFY(!(s.host.progressRequest & Progress::kFinish));
    QVERIFY(s.host.TakeLinkErrors().first().contains(s.port));

    // The link still works afterwards.
    s.host.loggerPageRequest = false;
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.host.loggerPageRequest, kWaitMs);
}

void TestLinkEmulator::loggerGoesAway()
{
    Session s;
    QVERIFY(s.Start({"--firmware", "306"}));
    const QString port = s.port;
    const auto listed = [port] {
        return SerialPorts::Merge({}, port, [](const QString &path) { return QFileInfo::exists(path); });
    };

    CComm scanner(&s.host, CComm::kScannerIndex);
    scanner.SetPortLister(listed);
    scanner.start();
    QVERIFY(scanner.wait(kWaitMs));
    QCOMPARE(scanner.ScannedPorts(), QStringList{port});
    QVERIFY(!s.Read<bool>([](const LoggerRecord &r) { return r.disconnected; }));

    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.link->PortOpen() && s.Idle(), kWaitMs);
    s.emulator.Stop();
    // Frames queued for a logger that is gone stay queued; the link keeps
    // running and can be stopped.
    s.link->QueueCommand(CComm::kCmdWake);
    QTRY_VERIFY_WITH_TIMEOUT(!s.link->PortOpen(), kWaitMs);
    QVERIFY(s.link->isRunning());

    scanner.start();
    QVERIFY(scanner.wait(kWaitMs));
    QVERIFY(scanner.ScannedPorts().isEmpty());
    QVERIFY(s.Read<bool>([](const LoggerRecord &r) { return r.disconnected; }));
    QVERIFY(s.host.window->m_nextDescription);

    s.link->RequestStop();
    QVERIFY(s.link->wait(kWaitMs));
}

void TestLinkEmulator::lostPortIsNotOpenedAgain()
{
    Session s;
    QVERIFY(s.Start({"--firmware", "306"}));
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.host.loggerPageRequest, kWaitMs);
    // The logger goes while its port is closed: the next frame finds it
    // gone.
    QTRY_VERIFY_WITH_TIMEOUT(!s.link->PortOpen(), kWaitMs);
    s.emulator.Stop();
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.Read<bool>([](const LoggerRecord &r) { return r.disconnected; }), kWaitMs);

    // Another logger is plugged in under the same name before the record
    // is dropped: what was queued for the first one never reaches it.
    LoggerEmulator next(Script());
    next.SetTerminalLink(s.port);
    QCOMPARE(next.Start({"--firmware", "306"}), s.port);
    LinkTestHost other;
    std::unique_ptr<CComm> fresh;
    other.AddLogger(s.port, fresh);
    fresh->StartLink(s.port, SerialPorts::kLoggerBaud, SerialPorts::kFlowOff);
    fresh->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(other.loggerPageRequest, kWaitMs);
    QCOMPARE(next.Commands(), QStringList{QStringLiteral("06")});
    QCOMPARE(s.link->QueuedFrames(), QStringList{CComm::CommandFrame(CComm::kCmdClock)});
    fresh->RequestStop();
    QVERIFY(fresh->wait(kWaitMs));
}

namespace {

// Starts the emulator, asks it for a download, never reads it and ends at
// once: what a test that crashes in the middle of a download leaves behind.
const char kDyingParent[] = R"(
import os, subprocess, sys, time
emulator = subprocess.Popen(["/usr/bin/python3", sys.argv[1], "--readings", sys.argv[2]],
                            stdout=subprocess.PIPE)
fd = os.open(emulator.stdout.readline().decode().strip(), os.O_RDWR | os.O_NOCTTY)
os.write(fd, b".0F\r\n")
time.sleep(1)
print(emulator.pid, flush=True)
os._exit(0)
)";

// Whether an emulator runs under this pid (an exited one not yet reaped
// counts as gone).
bool EmulatorRunning(qint64 pid)
{
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return command.open(QIODevice::ReadOnly) && command.readAll().contains("loggeremu");
}

} // namespace

void TestLinkEmulator::emulatorEndsWithItsTest()
{
    LoggerEmulator files(Script());
    // Far more than the terminal buffers, so the emulator is stuck writing.
    const QString readings = files.WriteFile("readings.in", RandomWords(100000, 3));
    QProcess parent;
    parent.start(QStringLiteral("/usr/bin/python3"), {"-c", kDyingParent, Script(), readings});
    QVERIFY(parent.waitForFinished(kWaitMs));
    const qint64 pid = parent.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);
    const auto cleanup = qScopeGuard([pid] {
        if (EmulatorRunning(pid))
            ::kill(pid_t(pid), SIGKILL);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!EmulatorRunning(pid), kWaitMs);
}

QTEST_GUILESS_MAIN(TestLinkEmulator)
#include "tst_linkemulator.moc"
