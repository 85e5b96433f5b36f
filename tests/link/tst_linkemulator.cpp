// The serial link end to end against the logger emulator on a
// pseudo-terminal: the probe, the clock, the configuration and the password,
// and a logger that goes away.

#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "platform/serialports.h"
#include "tests/link/linksession.h"
#include "tests/support/fastlinktimings.h"
#include "tests/support/testparts.h"

#include "link/linkhost.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

#include <signal.h>

class TestLinkEmulator : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase() { UseFastLinkTimings(); }
    void probeFindsLogger_data();
    void probeFindsLogger();
    void clockRead();
    void configurationRead_data();
    void configurationRead();
    void passwordFlow();
    void anotherLoggerInTheCradle();
    void changesGoOnlyToTheRecordsLogger_data();
    void changesGoOnlyToTheRecordsLogger();
    void silencesMakeTheLinkReadAgain_data();
    void silencesMakeTheLinkReadAgain();
    void answersSettleOnlyTheirOwnRead_data();
    void answersSettleOnlyTheirOwnRead();
    void nothingLeavesWhileADownloadStreams();
    void aWakeAloneIsReadBefore_data();
    void aWakeAloneIsReadBefore();
    void loggerGoesAway();
    void lostPortIsNotOpenedAgain();
    void emulatorEndsWithItsTest();

private:
    static constexpr int kWaitMs = LinkSession::kWaitMs;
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
    LoggerEmulator emulator(EmulatorScript());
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
    LinkSession s;
    QVERIFY(s.Start({"--firmware", "306", "--clock-offset", "1000"}));
    s.link->QueueWokenCommand(CComm::kCmdClock);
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
    QVERIFY(s.WaitFor([&] { return s.host.loggerPageRequest.load(); }));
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
    LinkSession s;
    LoggerEmulator &emulator = s.emulator;
    const QString image = emulator.WriteFile("image.in", LayoutImage(params, firmware));
    QStringList options{"--firmware", QString::number(firmware), "--image", image, "--status", "80"};
    if (garbage)
        options << "--garbage";
    QVERIFY(s.Start(options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready(); }));

    const auto locked = s.host.loggers.Lock();
    const LoggerRecord &record = *locked.FindByPort(s.port);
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
    LinkSession s;
    const QString image = s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()));
    QVERIFY(s.Start({"--firmware", "306", "--image", image, "--password", "1234"}));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.host.passwordRequest.load(); }));
    QVERIFY(!s.Ready());

    // The dialog's answer for this logger, then the read it asks for.
    const quint64 listId = s.Read<quint64>([](const LoggerRecord &r) { return r.listId; });
    QCOMPARE(s.host.PasswordRecord(), listId);
    s.host.SetEnteredPassword(listId, 1234);
    s.host.passwordRequest = false;
    s.link->QueueWokenCommand(CComm::kCmdEnd);
    s.link->QueueReadBytes(0, 255);
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    // The read is the last frame: the link is idle once it has sent it,
    // which may be before the emulator has taken it in.
    QTRY_VERIFY2_WITH_TIMEOUT(s.emulator.Commands().contains(QStringLiteral("030000FF")),
                              qPrintable(s.emulator.Commands().join(QLatin1Char(' '))), kWaitMs);
    QVERIFY(!s.host.passwordRequest);
}

void TestLinkEmulator::anotherLoggerInTheCradle()
{
    // A cradle's serial adapter stays on its port while the logger in it is
    // taken out and another put in: only the serial number tells them apart.
    ImageParams first;
    first.writePointerBytes = 6;
    ImageParams other;
    other.serial = "SN-2002";
    other.tripCount = 7;
    LinkSession s;
    LoggerEmulator &emulator = s.emulator;
    QVERIFY(s.Start({"--firmware", "306", "--image", emulator.WriteFile("first.in", NewLayoutImage(first)),
                     "--readings", emulator.WriteFile("readings.in", QByteArray::fromHex("00D700DC00E1")),
                     "--other-image", emulator.WriteFile("other.in", NewLayoutImage(other))}));
    const auto record = [&s] { return s.host.loggers.Copy(0); };
    // A read lands as one more read of the record, or as the first of a new
    // one.
    const auto readAgain = [&s, &record] {
        const std::unique_ptr<LoggerRecord> before = record();
        s.ReadConfiguration();
        return s.WaitFor([&] {
            const std::unique_ptr<LoggerRecord> now = record();
            return (now->configReads > before->configReads || now->listId != before->listId) && s.Idle();
        });
    };
    QVERIFY(readAgain());
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QVERIFY(s.WaitFor([&] { return s.HasData(); }));
    s.host.loggers.Edit(0, [](LoggerRecord &r) {
        r.filePath = r.pdfPath = QStringLiteral("/data/SN-1001.wlg");
        r.saved = r.emailSent = true;
    });
    const quint64 firstLogger = record()->listId;

    // Read again, the logger is the same.
    QVERIFY(readAgain());
    QCOMPARE(record()->listId, firstLogger);
    QVERIFY(record()->dataPresent);

    QCOMPARE(::kill(pid_t(emulator.ProcessId()), SIGUSR1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(emulator.Image().mid(ConfigImage::New::kSerial, other.serial.size()), other.serial,
                              kWaitMs);
    QVERIFY(readAgain());
    const std::unique_ptr<LoggerRecord> newcomer = record();
    QCOMPARE(newcomer->serialNumber, QStringLiteral("SN-2002"));
    QVERIFY(newcomer->listId > firstLogger);
    // The port and its link stay; the newcomer starts as a newly attached
    // logger: none of the readings, the files and the marks of the one
    // taken out.
    QCOMPARE(newcomer->portName, s.port);
    QCOMPARE(newcomer->link, s.link.get());
    QVERIFY(newcomer->swappedIn);
    QVERIFY(!newcomer->dataPresent);
    QCOMPARE(newcomer->downloadedCount, 0);
    QCOMPARE(newcomer->readings.samples[0], qint16(0));
    QVERIFY(newcomer->filePath.isEmpty());
    QVERIFY(newcomer->pdfPath.isEmpty());
    QVERIFY(!newcomer->saved);
    QVERIFY(!newcomer->emailSent);
    // Read and decoded as the logger's report gave it.
    QCOMPARE(int(newcomer->firmwareVersion), 306);
    QCOMPARE(newcomer->tripCount, 7);
    QVERIFY(newcomer->ready);
    QCOMPARE(newcomer->configReads, 1u);
}

void TestLinkEmulator::changesGoOnlyToTheRecordsLogger_data()
{
    QTest::addColumn<QString>("cradle");
    QTest::newRow("the record's logger") << "same";
    QTest::newRow("another logger put in") << "another";
    QTest::newRow("a logger that does not answer") << "silent";
}

void TestLinkEmulator::changesGoOnlyToTheRecordsLogger()
{
    QFETCH(QString, cradle);
    // A write queued on an idle link reaches the logger only once a read
    // the link makes by itself has shown it to be the record's: never
    // another logger put in the cradle, nor a logger that could not be read.
    LinkTimings timings = CComm::Timings();
    timings.confirmReplyWaitMs = 500;
    timings.lateAnswerQuietMs = 1000;
    const ScopedLinkTimings shortWait(timings);
    ImageParams first;
    ImageParams other;
    other.serial = "SN-2002";
    other.description = "Other trip";
    LinkSession s;
    LoggerEmulator &emulator = s.emulator;
    QStringList options{"--firmware", "306", "--image", emulator.WriteFile("first.in", NewLayoutImage(first)),
                        "--other-image", emulator.WriteFile("other.in", NewLayoutImage(other))};
    const bool silent = cradle == QLatin1String("silent");
    // Busy with its flash for good after a wake: every read is lost.
    if (silent)
        options << "--busy" << "00=600000";
    QVERIFY(s.Start(options));
    if (silent) {
        s.host.loggers.Edit(0, [](LoggerRecord &r) { r.serialNumber = QStringLiteral("SN-1001"); });
    } else {
        s.ReadConfiguration();
        QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    }
    if (cradle == QLatin1String("another")) {
        QCOMPARE(::kill(pid_t(emulator.ProcessId()), SIGUSR1), 0);
        QTRY_COMPARE_WITH_TIMEOUT(emulator.Image().mid(ConfigImage::New::kSerial, other.serial.size()),
                                  other.serial, kWaitMs);
    }
    const QByteArray before = emulator.Image();
    const int logBefore = emulator.Commands().size();
    const quint64 held = s.Read<quint64>([](const LoggerRecord &r) { return r.listId; });
    const quint8 description[] = {'N', 'e', 'w'};
    s.link->QueueWriteBlock(ConfigImage::New::kDescription, description, sizeof description);
    s.link->QueueCommandByte(CComm::kCmdCommit, 0);
    QVERIFY(s.WaitFor([&] { return s.Idle(); }));
    QTRY_VERIFY_WITH_TIMEOUT(s.Idle(), kWaitMs);

    const QStringList sent = emulator.Commands().mid(logBefore);
    const bool written = cradle == QLatin1String("same");
    QCOMPARE(sent.contains(QStringLiteral("0700")), written);
    QCOMPARE(emulator.Image().mid(ConfigImage::New::kDescription, 3) == "New", written);
    if (!written)
        QCOMPARE(emulator.Image().mid(ConfigImage::New::kDescription, 16), before.mid(ConfigImage::New::kDescription, 16));
    // The logger was read before the write, and the write came only after
    // it; a logger that does not answer is read a few times, then given up.
    QCOMPARE(sent.filter(QStringLiteral("0C")).size(), silent ? 1 + CradleRule::kMaxRereads : 1);
    if (written)
        QVERIFY(sent.indexOf(QStringLiteral("0C")) < sent.indexOf(QRegularExpression(QStringLiteral("04.*"))));

    const QStringList errors = s.host.TakeNotices();
    const quint64 now = s.Read<quint64>([](const LoggerRecord &r) { return r.listId; });
    if (written) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(now, held);
        QVERIFY(!s.host.TakeProgrammingStopped(held));
        return;
    }
    // One word for the command, naming the logger expected and, when one
    // answered, the logger in the cradle, and saying that nothing was
    // written; the programming's follow-up finds it said.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("SN-1001")), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QStringLiteral("Program unsuccessful")), qPrintable(errors.first()));
    QVERIFY(s.host.TakeProgrammingStopped(held));
    if (cradle == QLatin1String("another")) {
        QVERIFY2(errors.first().contains(QStringLiteral("SN-2002 (Other trip)")), qPrintable(errors.first()));
        // The newcomer comes under a number of its own.
        QVERIFY(now != held);
        QCOMPARE(s.Read<QString>([](const LoggerRecord &r) { return r.serialNumber; }), QStringLiteral("SN-2002"));
    } else {
        QCOMPARE(now, held);
    }
}

namespace {

// What a row of silencesMakeTheLinkReadAgain queues, as a command does.
enum class Queued { Writes, Prepared, Erase, CommitThenClock, Read, Download };

void QueueOn(CComm &link, Queued queued)
{
    const quint8 first[] = {'N', 'e', 'w'};
    const quint8 second[] = {'T', 'r', 'i', 'p'};
    switch (queued) {
    case Queued::Prepared:
        link.QueueCommandByte(CComm::kCmdPrepare, 0);
        [[fallthrough]];
    case Queued::Writes:
        link.QueueWriteBlock(ConfigImage::New::kDescription, first, sizeof first);
        link.QueueWriteBlock(ConfigImage::New::kDescription + 8, second, sizeof second);
        link.QueueCommandByte(CComm::kCmdCommit, 0);
        break;
    case Queued::Erase:
        link.QueueWokenCommandByte(CComm::kCmdCommit, 1);
        link.QueueCommand(CComm::kCmdWake);
        link.QueueWriteBlock(ConfigImage::New::kDescription, first, sizeof first);
        link.QueueCommandByte(CComm::kCmdCommit, 0);
        break;
    case Queued::CommitThenClock:
        link.QueueWriteBlock(ConfigImage::New::kDescription, first, sizeof first);
        link.QueueCommandByte(CComm::kCmdCommit, 0);
        link.QueueCommand(CComm::kCmdEnd);
        link.QueueClockSetting();
        break;
    case Queued::Read:
        link.QueueWokenCommand(CComm::kCmdEnd);
        break;
    case Queued::Download:
        link.QueueWokenCommand(CComm::kCmdDownload);
        break;
    }
}

} // namespace

void TestLinkEmulator::silencesMakeTheLinkReadAgain_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("queued");
    // The codes the logger receives once the frames are queued on an idle
    // link whose logger was read before.
    QTest::addColumn<QStringList>("codes");
    // What the one word to the user holds; none when empty.
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("programmingStopped");
    QTest::addColumn<bool>("downloadFailed");

    const QStringList read{"00", "0C"};
    QTest::newRow("no silence: one read before every write")
        << QStringList() << int(Queued::Writes) << read + QStringList{"04", "04", "0700"} << "" << false << false;
    QTest::newRow("a lost echo: read again before the write goes again")
        << QStringList{"--miss-echo", "1"} << int(Queued::Writes)
        << read + QStringList{"04"} + read + QStringList{"04", "04", "0700"} << "" << false << false;
    QTest::newRow("the prepare: read again before the writes")
        << QStringList{"--status", "1"} << int(Queued::Prepared)
        << read + QStringList{"0A"} + read + QStringList{"04", "04", "0700"} << "" << false << false;
    // The read goes in front of the command's wake, not between the wake
    // and its frame; erased memory of the logger read before the erase is
    // its own.
    QTest::newRow("the erase: read again before the writes")
        << QStringList() << int(Queued::Erase)
        << read + QStringList{"00", "0701"} + read + QStringList{"00", "04", "0700"} << "" << false << false;
    QTest::newRow("a download: the read before its wake")
        << QStringList() << int(Queued::Download) << read + QStringList{"00", "0F"} << "" << false << false;
    QTest::newRow("the commit: the read-back serves the clock setting")
        << QStringList() << int(Queued::CommitThenClock) << read + QStringList{"04", "0700", "0C", "06set"} << ""
        << false << false;
    // Busy with its flash for good after a wake: every read is lost.
    const QStringList silent{"--busy", "00=600000"};
    QTest::newRow("a read with no whole answer: read again, then told")
        << silent << int(Queued::Read) << read + read + read << "did not answer a read of its configuration" << false
        << false;
    QTest::newRow("a download with no answer: it counts as failed")
        << silent << int(Queued::Download) << read + read + read << "it was not downloaded" << false
        << true;
    QTest::newRow("a programming with no answer: its follow-up is told")
        << silent << int(Queued::Writes) << read + read + read << "Nothing was written to logger SN-1001" << true
        << false;
}

void TestLinkEmulator::silencesMakeTheLinkReadAgain()
{
    QFETCH(QStringList, options);
    QFETCH(int, queued);
    QFETCH(QStringList, codes);
    QFETCH(QString, told);
    QFETCH(bool, programmingStopped);
    QFETCH(bool, downloadFailed);
    // A logger that answers has the whole time for it, however loaded the
    // machine; one that never does is given up sooner.
    const bool silent = options.contains(QStringLiteral("--busy"));
    LinkTimings timings = CComm::Timings();
    if (silent) {
        timings.confirmReplyWaitMs = 500;
        timings.lateAnswerQuietMs = 1000;
    }
    const ScopedLinkTimings shortWait(timings);
    LinkSession s;
    QVERIFY(s.Start(QStringList{"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()))}
                    + options));
    if (silent) {
        // Read before it fell silent.
        s.host.loggers.Edit(0, [](LoggerRecord &r) {
            r.serialNumber = QStringLiteral("SN-1001");
            r.firmwareVersion = 306;
        });
    } else {
        s.ReadConfiguration();
        QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
        QTRY_VERIFY_WITH_TIMEOUT(!s.link->LoggerKnown(), kWaitMs);
    }
    const int logBefore = s.emulator.Commands().size();
    QueueOn(*s.link, Queued(queued));
    QVERIFY(s.WaitFor([&] { return s.Idle() && !s.link->LoggerKnown(); }));
    QTRY_COMPARE_WITH_TIMEOUT(Codes(s.emulator.Commands().mid(logBefore)), codes, kWaitMs);

    // The last read's answer is awaited its time before the link gives up.
    if (!told.isEmpty())
        QVERIFY(s.WaitFor([&] { return s.host.noticeRequest.load(); }));
    const QStringList errors = s.host.TakeNotices();
    if (told.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(told), qPrintable(errors.first()));
    }
    const quint64 listId = s.Read<quint64>([](const LoggerRecord &r) { return r.listId; });
    QCOMPARE(s.host.TakeProgrammingStopped(listId), programmingStopped);
    QCOMPARE(s.Read<bool>([](const LoggerRecord &r) { return r.downloadFailed; }), downloadFailed);
}

void TestLinkEmulator::answersSettleOnlyTheirOwnRead_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("waitMs");
    // The password step's reads are queued before the write: a read of the
    // configuration, then 255 bytes of memory at address 0.
    QTest::addColumn<bool>("passwordStep");
    // The codes the logger received before the write, the last read answered
    // whole.
    QTest::addColumn<QStringList>("beforeWrite");
    // Answers the log says left late before the write came in.
    QTest::addColumn<int>("lateBeforeWrite");

    // The link's read before the write is the logger's second 0C. Its answer
    // leaves after the read's time, while no other read went out: it is
    // that read's, and the write follows it.
    const int waitMs = CComm::Timings().confirmReplyWaitMs;
    const QString lateSeconds = QString::number((waitMs + waitMs / 10) / 1000.0);
    const QStringList read{"00", "0C"};
    QTest::newRow("a late answer counts for its read")
        << QStringList{"--late-answer", "0C:2=" + lateSeconds} << waitMs << false << read << 1;
    // The full image's length byte is 00: the line holds fewer bytes than
    // its read asked for however many it holds. No other read can be
    // answered meanwhile: it is the read's own answer, cut short, and the
    // logger is read again at once.
    QTest::newRow("a reply cut short by a stray carriage return")
        << QStringList{"--stray-cr", "0C:2"} << 1000 << false << read + read << 0;
    // A line error that cut the image and its length byte alike: the reply
    // is whole by its own count, but not the image the read asked for.
    QTest::newRow("a forged short length")
        << QStringList{"--short-image", "0C:2=64"} << 1000 << false << read + read << 0;
    // The memory read's answer comes while the configuration read's is
    // late: it holds what its read asked for, but no full image, and ends
    // no configuration read.
    QTest::newRow("the password step's memory read")
        << QStringList{"--late-answer", "0C:2=" + lateSeconds} << waitMs << true << read + QStringList{"03"} << 1;
    // Cut short, it may be either read's answer: it ends neither, and the
    // configuration read's own answer, late, is taken for it, not for a
    // read sent at once after the cut line.
    QTest::newRow("the password step's memory read cut short, the answers late")
        << QStringList{"--late-answer", "0C:2=" + lateSeconds, "--late-answer", "0C:3=" + lateSeconds, "--stray-cr",
                       "03:1"}
        << waitMs << true << read + QStringList{"03"} << 1;
}

void TestLinkEmulator::answersSettleOnlyTheirOwnRead()
{
    QFETCH(QStringList, options);
    QFETCH(int, waitMs);
    QFETCH(bool, passwordStep);
    QFETCH(QStringList, beforeWrite);
    QFETCH(int, lateBeforeWrite);
    // The write waits for the whole answer to the read in front of it: only
    // an answer that can belong to no other read makes sure of the logger.
    LinkTimings timings = CComm::Timings();
    timings.confirmReplyWaitMs = waitMs;
    // Well past the late answers, however late a loaded machine makes them.
    timings.lateAnswerQuietMs = waitMs + 3000;
    const ScopedLinkTimings wait(timings);
    LinkSession s;
    QVERIFY(s.Start(QStringList{"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()))}
                    + options));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    const int logBefore = s.emulator.Commands().size();
    const quint8 description[] = {'N', 'e', 'w'};
    if (passwordStep) {
        s.link->QueueWokenCommand(CComm::kCmdEnd);
        s.link->QueueReadBytes(0, 0xFF);
    }
    s.link->QueueWriteBlock(ConfigImage::New::kDescription, description, sizeof description);
    QVERIFY(s.WaitFor([&] { return s.Idle() && s.emulator.Image().mid(ConfigImage::New::kDescription, 3) == "New"; }));

    const QStringList log = s.emulator.Commands().mid(logBefore);
    const int write = log.indexOf(QRegularExpression(QStringLiteral("^04.*")));
    QVERIFY2(write >= 0, qPrintable(log.join(' ')));
    QCOMPARE(Codes(log.mid(0, write).filter(QRegularExpression(QStringLiteral("^[0-9A-F]{2}")))), beforeWrite);
    QCOMPARE(log.mid(0, write).filter(QRegularExpression(QStringLiteral("^late "))).size(), lateBeforeWrite);
    const QStringList errors = s.host.TakeNotices();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
}

void TestLinkEmulator::nothingLeavesWhileADownloadStreams()
{
    // A logger sending its readings does not listen: a read queued while it
    // streams waits for the trailer.
    ImageParams params;
    constexpr int kWords = 4000;
    params.writePointerBytes = kWords * 2;
    LinkSession s;
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(params)),
                     "--readings", s.emulator.WriteFile("readings.in", RandomWords(kWords, 7)), "--paced",
                     "--deaf-while-streaming"}));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    const int logBefore = s.emulator.Commands().size();
    const quint32 readsBefore = s.Read<quint32>([](const LoggerRecord &r) { return r.configReads; });
    s.link->QueueWokenCommand(CComm::kCmdDownload);
    QTRY_VERIFY_WITH_TIMEOUT(s.link->Receiver()->DownloadActive(), kWaitMs);
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] {
        return s.HasData() && s.Idle()
               && s.Read<quint32>([](const LoggerRecord &r) { return r.configReads; }) > readsBefore;
    }));

    const QStringList log = s.emulator.Commands().mid(logBefore);
    QCOMPARE(log.filter(QStringLiteral("busy")), QStringList());
    QCOMPARE(Codes(log), (QStringList{"00", "0C", "00", "0F", "00", "0C"}));
}

void TestLinkEmulator::aWakeAloneIsReadBefore_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("changing");

    QTest::newRow("a download") << CComm::kCmdDownload << -1 << "0F";
    QTest::newRow("an erase") << CComm::kCmdCommit << 1 << "0701";
}

void TestLinkEmulator::aWakeAloneIsReadBefore()
{
    QFETCH(int, code);
    QFETCH(int, argument);
    QFETCH(QString, changing);
    // A caller that queues a wake and only later its command: the link,
    // finding the wake alone, reads the logger before it, never between the
    // wake and the command.
    LinkSession s;
    QVERIFY(s.Start({"--firmware", "306", "--image", s.emulator.WriteFile("image.in", NewLayoutImage(ImageParams()))}));
    s.ReadConfiguration();
    QVERIFY(s.WaitFor([&] { return s.Ready() && s.Idle(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!s.link->LoggerKnown(), kWaitMs);
    const int logBefore = s.emulator.Commands().size();
    s.link->QueueCommand(CComm::kCmdWake);
    QVERIFY(s.WaitFor([&] { return s.emulator.Commands().size() > logBefore; }));
    if (argument < 0)
        s.link->QueueCommand(code);
    else
        s.link->QueueCommandByte(code, argument);
    QTRY_VERIFY_WITH_TIMEOUT(Codes(s.emulator.Commands().mid(logBefore)).contains(changing), kWaitMs);
    const QStringList codes = Codes(s.emulator.Commands().mid(logBefore));
    QVERIFY2(codes.mid(0, 4) == (QStringList{"00", "0C", "00", changing}), qPrintable(codes.join(' ')));
}

void TestLinkEmulator::loggerGoesAway()
{
    LinkSession s;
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
    QVERIFY(s.WaitFor([&] { return s.link->PortOpen() && s.Idle(); }));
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
    LinkSession s;
    QVERIFY(s.Start({"--firmware", "306"}));
    s.link->QueueCommand(CComm::kCmdClock);
    QVERIFY(s.WaitFor([&] { return s.host.loggerPageRequest.load(); }));
    // The logger goes while its port is closed: the next frame finds it
    // gone.
    QTRY_VERIFY_WITH_TIMEOUT(!s.link->PortOpen(), kWaitMs);
    s.emulator.Stop();
    s.link->QueueCommand(CComm::kCmdClock);
    QTRY_VERIFY_WITH_TIMEOUT(s.Read<bool>([](const LoggerRecord &r) { return r.disconnected; }), kWaitMs);

    // Another logger is plugged in under the same name before the record
    // is dropped: what was queued for the first one never reaches it.
    LoggerEmulator next(EmulatorScript());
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
    LoggerEmulator files(EmulatorScript());
    // Far more than the terminal buffers, so the emulator is stuck writing.
    const QString readings = files.WriteFile("readings.in", RandomWords(100000, 3));
    QProcess parent;
    parent.start(QStringLiteral("/usr/bin/python3"), {"-c", kDyingParent, EmulatorScript(), readings});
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
