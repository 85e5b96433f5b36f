// The controller without a window against two emulated serial loggers on
// pseudo-terminals and a folder that stands in for the USB logger's drive:
// attaching in scan order, each link writing into its own record, the
// unplugged logger and the vanished drive dropped, the rest going on.

#include "core/cmainapp.h"
#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/cmsd.h"
#include "platform/serialports.h"
#include "tests/core/controllerfixture.h"
#include "tests/link/linkfixture.h"
#include "tests/support/fastlinktimings.h"
#include "useradmin/cuseradmin.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QtTest>

namespace {

// Generous: under a loaded machine the scan and the link service that notice
// an unplugged logger can take many seconds; a quiet run takes a few.
constexpr int kWaitMs = 60000;
// The two emulated clocks lie ten days apart from the host clock, so a
// clock reply shows which logger it came from.
constexpr int kClockOffsetSeconds = 10 * 24 * 3600;
constexpr int kClockToleranceSeconds = 3600;

// The controller's one-second tick (scan, attach, drop) and the drive
// watcher's turn run this much faster: the same steps with less waiting.
constexpr int kQuickTickMs = 200;

void Quicken(CMainApp &app)
{
    app.timer1Sec->setInterval(kQuickTickMs);
    app.msd->SetTurnInterval(kQuickTickMs);
}

// The emulated ports named in the environment, in its order; the host's
// own serial ports stay out of the test.
QStringList EmulatedPorts()
{
    return SerialPorts::Merge({}, qEnvironmentVariable(SerialPorts::kExtraPortsVariable),
                              [](const QString &path) { return QFile::exists(path); });
}

} // namespace

class TestCMainAppEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LinkTimings timings = FastLinkTimings();
        // A logger unplugged in the middle of its download is told as
        // unplugged: the drop, not the stall time, ends that download.
        timings.downloadStallMs = kWaitMs;
        CComm::SetTimings(timings);
    }
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void loggersAndDriveWithoutWindow();
    void loggerLostDuringTransferIsTold_data();
    void loggerLostDuringTransferIsTold();

private:
    // Row of the record the predicate picks, -1 when none.
    static int FindRow(CMainApp &app, const std::function<bool(const LoggerRecord &)> &pick)
    {
        const auto locked = app.loggers.Lock();
        for (int row = 0; row < locked->size(); ++row) {
            if (pick(locked->at(row)))
                return row;
        }
        return -1;
    }
    // Whether the record of `port` still has its link and `test` holds for
    // it. The link goes with its record when the logger is dropped, so it
    // is looked up under the lock each time, never kept across a wait.
    static bool LinkHolds(CMainApp &app, const QString &port, const std::function<bool(CComm &)> &test)
    {
        const auto locked = app.loggers.Lock();
        const LoggerRecord *record = locked.FindByPort(port);
        return record && record->link && test(*record->link);
    }
    static qint64 ClockOffset(CMainApp &app, const QString &port)
    {
        const auto locked = app.loggers.Lock();
        const LoggerRecord *record = locked.FindByPort(port);
        if (!record || record->loggerClockSeconds == 0)
            return 0;
        return qint64(record->loggerClockSeconds) - qint64(app.LoggerClockNow());
    }
};

void TestCMainAppEndToEnd::loggersAndDriveWithoutWindow()
{
    LoggerEmulator behind(EmulatorScript());
    LoggerEmulator ahead(EmulatorScript());
    const QString behindPort =
        behind.Start({"--firmware", "306", "--clock-offset", QString::number(-kClockOffsetSeconds)});
    const QString aheadPort =
        ahead.Start({"--firmware", "306", "--clock-offset", QString::number(kClockOffsetSeconds)});
    QVERIFY(!behindPort.isEmpty() && !aheadPort.isEmpty());
    // The scan order is the order of the port list, not of the names.
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(aheadPort + ":" + behindPort));

    ControllerFolder folder;
    const QList<quint16> words{0x00C8, 0x00D2, 0x00DC};
    const QString drivePath =
        folder.WriteDriveFile(QStringLiteral("LOGGER.WLG"), UsbDriveImage("USB-9", words));

    CMainApp::Options options = folder.Options(false, EmulatedPorts);
    CMainApp app(nullptr, nullptr, options);
    Quicken(app);
    // Scans and the drive watcher work for a logged-in user only.
    app.userAdmin->SetCurrentUser(0);
    QVERIFY(app.CanDownload());

    // Both serial loggers attach in scan order; their links are started by
    // the tick that attached them.
    QTRY_VERIFY_WITH_TIMEOUT(app.loggers.Lock().RowOfPort(behindPort) != -1
                                 && app.loggers.Lock().RowOfPort(aheadPort) != -1,
                             kWaitMs);
    QVERIFY(app.loggers.Lock().RowOfPort(aheadPort) < app.loggers.Lock().RowOfPort(behindPort));
    {
        const auto locked = app.loggers.Lock();
        for (const QString &port : {aheadPort, behindPort}) {
            const LoggerRecord *record = locked.FindByPort(port);
            QVERIFY(record->link && record->link->isRunning());
        }
    }
    // Each link reads its logger's clock into its own record.
    QTRY_VERIFY_WITH_TIMEOUT(ClockOffset(app, aheadPort) != 0 && ClockOffset(app, behindPort) != 0, kWaitMs);
    QVERIFY(qAbs(ClockOffset(app, aheadPort) - kClockOffsetSeconds) < kClockToleranceSeconds);
    QVERIFY(qAbs(ClockOffset(app, behindPort) + kClockOffsetSeconds) < kClockToleranceSeconds);
    QVERIFY(behind.Commands().contains(QStringLiteral("06")));

    // The drive's logger attaches as a live logger with its readings.
    auto isUsb = [](const LoggerRecord &record) { return record.rawImageFile; };
    QTRY_VERIFY_WITH_TIMEOUT(FindRow(app, isUsb) != -1, kWaitMs);
    {
        const auto locked = app.loggers.Lock();
        const LoggerRecord &record = locked->at(FindRow(app, isUsb));
        QCOMPARE(record.usbFilePath, drivePath);
        QCOMPARE(record.serialNumber, QStringLiteral("USB-9"));
        QVERIFY(record.ready && record.dataPresent && !record.fromFile);
        QCOMPARE(record.sampleCount, words.size());
        for (int i = 0; i < words.size(); ++i)
            QCOMPARE(quint16(record.readings.samples[i]), words[i]);
    }

    // Unplugging one logger drops its record; the other goes on receiving
    // into its own.
    behind.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(app.loggers.Lock().RowOfPort(behindPort) == -1, kWaitMs);
    {
        const auto locked = app.loggers.Lock();
        LoggerRecord *record = locked.FindByPort(aheadPort);
        QVERIFY(record);
        record->loggerClockSeconds = 0;
        record->link->QueueCommand(CComm::kCmdClock);
    }
    QTRY_VERIFY_WITH_TIMEOUT(ClockOffset(app, aheadPort) != 0, kWaitMs);
    QVERIFY(qAbs(ClockOffset(app, aheadPort) - kClockOffsetSeconds) < kClockToleranceSeconds);

    // The drive goes: its logger is dropped.
    QVERIFY(QFile::remove(folder.DrivePath(QStringLiteral("CMD.TXT"))));
    QTRY_VERIFY_WITH_TIMEOUT(FindRow(app, isUsb) == -1, kWaitMs);
    QVERIFY(app.loggers.Lock().RowOfPort(aheadPort) != -1);
    // The controller ends with the remaining link still running.
}

void TestCMainAppEndToEnd::loggerLostDuringTransferIsTold_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("told");
    QTest::newRow("during the download") << true << QStringLiteral("during the download");
    QTest::newRow("during the programming") << false << QStringLiteral("during the programming");
}

void TestCMainAppEndToEnd::loggerLostDuringTransferIsTold()
{
    QFETCH(bool, download);
    QFETCH(QString, told);
    ImageParams params;
    params.serial = "SN-LOST";
    params.writePointerBytes = 3000 * 2;
    LoggerEmulator emulator(EmulatorScript());
    const QByteArray image = NewLayoutImage(params);
    // A logger that falls silent after the first block: the download is
    // under way when it goes.
    const QString port = emulator.Start(
        {"--firmware", "306", "--image", emulator.WriteFile("image.in", image),
         "--readings", emulator.WriteFile("readings.in", RandomWords(3000, 9)),
         "--stop-download-after", "1"});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    ControllerFolder folder;
    FakeControllerWindow window;
    CMainApp app(&window, nullptr, folder.Options(false, EmulatedPorts));
    Quicken(app);
    app.userAdmin->SetCurrentUser(0);
    QTRY_VERIFY_WITH_TIMEOUT(app.loggers.Lock().RowOfPort(port) != -1, kWaitMs);
    QVERIFY(LinkHolds(app, port, [](CComm &link) {
        link.QueueWokenCommand(CComm::kCmdEnd);
        return true;
    }));
    QTRY_VERIFY_WITH_TIMEOUT(
        FindRow(app, [](const LoggerRecord &r) { return r.serialNumber == QLatin1String("SN-LOST"); }) != -1,
        kWaitMs);
    if (download) {
        QVERIFY(LinkHolds(app, port, [](CComm &link) {
            link.QueueWokenCommand(CComm::kCmdDownload);
            return true;
        }));
        QTRY_VERIFY_WITH_TIMEOUT(
            LinkHolds(app, port, [](CComm &link) { return link.Receiver()->DownloadActive(); }), kWaitMs);
        emulator.Stop();
    } else {
        // The read settled and its port closed: no late reply can be taken
        // for an echo. The logger goes with its new configuration queued.
        QTRY_VERIFY_WITH_TIMEOUT(
            LinkHolds(app, port, [](CComm &link) { return link.QueueLength() == 0 && !link.PortOpen(); }),
            kWaitMs);
        emulator.Stop();
        QByteArray changed = image;
        PutText(changed, 128, "Lost");
        const auto locked = app.loggers.Lock();
        const int row = locked.RowOfPort(port);
        QVERIFY(row != -1);
        QVERIFY(app.WriteChangedBytes(reinterpret_cast<const unsigned char *>(image.constData()),
                                      reinterpret_cast<const unsigned char *>(changed.constData()), 4, 768,
                                      row, false)
                > 0);
        (*locked)[row].link->QueueCommandByte(CComm::kCmdCommit, 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(app.loggers.Lock().RowOfPort(port) == -1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!window.informations.isEmpty(), kWaitMs);
    QVERIFY2(window.informations.size() == 1, qPrintable(window.informations.join(QLatin1String(" | "))));
    const QString text = window.informations.first();
    QVERIFY2(text.startsWith(QLatin1String("Warning!")) && text.contains(QLatin1String("SN-LOST"))
                 && text.contains(port) && text.contains(told),
             qPrintable(text));
    // Nothing half-done was kept, and the bar is not left full.
    QVERIFY(!window.calls.contains(QStringLiteral("SetWriteProgress(0,3000)")));
}

QTEST_MAIN(TestCMainAppEndToEnd)
#include "tst_cmainapp_e2e.moc"
