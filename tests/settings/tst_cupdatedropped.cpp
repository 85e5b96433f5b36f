// An update check whose loopback FTP server goes away in the middle of a
// transfer, or offers a file larger than any of a release: the check ends
// with "Download Error..." and tells the user only when the updater was being
// fetched. An updater past its bound is not fetched whole. A check that
// goes in the middle of a transfer ends it at once.

#include "settings/cupdate.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

using namespace updatefixture;

class TestCUpdateDropped : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void droppedConnectionReported_data();
    void droppedConnectionReported();
    void oversizedFileCutOff_data();
    void oversizedFileCutOff();
    void updaterPastTheBoundNotFetched_data();
    void updaterPastTheBoundNotFetched();
    void transferEndsWithTheCheck();
};

void TestCUpdateDropped::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3 with python3-pyftpdlib");
}

void TestCUpdateDropped::droppedConnectionReported_data()
{
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QStringList>("messages");
    // The check at start tells nobody that the server is away.
    QTest::newRow("while asking for the release") << "install.ini" << QStringList();
    QTest::newRow("while fetching the updater")
        << "Upgrade.exe" << QStringList{QStringLiteral("Warning!\n\nThe update could not be downloaded.")};
}

void TestCUpdateDropped::droppedConnectionReported()
{
    QFETCH(QString, drop);
    QFETCH(QStringList, messages);
    UpdateFixture f;
    f.Publish("1.16.60");
    f.Start(drop);
    QTRY_VERIFY_WITH_TIMEOUT(f.update->Lines().contains(QStringLiteral("Download Error...")), kCheckWaitMs);
    QCOMPARE(f.update->State(), CUpdate::kStateIdle);
    QCOMPARE(f.messages, messages);
    QVERIFY(f.mainWindow.isVisible());
    // No line shows the account.
    QVERIFY(!f.update->Lines().join(QLatin1Char('\n')).contains(kPassword));
    QVERIFY(!QFile::exists(f.update->DownloadFolder() + QStringLiteral("/Upgrade.exe")));
}

void TestCUpdateDropped::oversizedFileCutOff_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("install.ini") << "install.ini" << QStringList();
    QTest::newRow("updater") << "Upgrade.exe"
                             << QStringList{QStringLiteral("Warning!\n\nThe update could not be downloaded.")};
}

void TestCUpdateDropped::oversizedFileCutOff()
{
    QFETCH(QString, file);
    QFETCH(QStringList, messages);
    constexpr qint64 kUpdaterLimit = 4096;
    UpdateFixture f;
    // Well-formed up to its bound, and far past it.
    const QByteArray padding = QByteArray(CUpdate::kMaxInfoBytes * 4, ';');
    if (file == QLatin1String("Upgrade.exe"))
        f.updater += "# " + padding + "\n";
    f.Publish("1.16.60");
    if (file == QLatin1String("install.ini"))
        WriteFile(f.folder + QStringLiteral("/install.ini"),
                  "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=1.16.60\r\n" + padding + "\r\n");
    f.Start();
    f.update->updaterByteLimit = kUpdaterLimit;
    QTRY_VERIFY_WITH_TIMEOUT(f.update->Lines().contains(QStringLiteral("Download Error...")), kCheckWaitMs);
    QCOMPARE(f.update->State(), CUpdate::kStateIdle);
    QCOMPARE(f.messages, messages);
    // No release is offered from a description cut off.
    QCOMPARE(f.questions, file == QLatin1String("install.ini") ? 0 : 1);
    QVERIFY(!QFile::exists(f.update->DownloadFolder() + QLatin1Char('/') + file));
    QTest::qWait(200);
    QVERIFY(!QFile::exists(f.marker));
}

void TestCUpdateDropped::updaterPastTheBoundNotFetched_data()
{
    QTest::addColumn<bool>("sizeTold");
    // The server tells the size before sending: no byte is asked for. It
    // does not: the transfer is cut once the bound is passed.
    QTest::newRow("size told") << true;
    QTest::newRow("size not told") << false;
}

void TestCUpdateDropped::updaterPastTheBoundNotFetched()
{
    QFETCH(bool, sizeTold);
    // Twice the bound: far more than the sockets between client and server
    // hold, so a transfer cut at the bound never reaches the end.
    const qint64 size = 2 * CUpdate::kMaxUpdaterBytes;
    UpdateFixture f;
    f.PublishZeroUpdater(size);
    if (!sizeTold)
        f.serverOptions << QStringLiteral("--no-size");
    f.Start();
    QTRY_VERIFY_WITH_TIMEOUT(f.update->Lines().contains(QStringLiteral("Download Error...")), kCheckWaitMs);
    QCOMPARE(f.update->State(), CUpdate::kStateIdle);
    QCOMPARE(f.messages, QStringList{QStringLiteral("Warning!\n\nThe update could not be downloaded.")});
    // Nothing of the updater is left.
    QStringList left = QDir(f.update->DownloadFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left, QStringList({QStringLiteral("Upgrade.exe.manifest"), QStringLiteral("Upgrade.exe.manifest.sig"),
                                QStringLiteral("install.ini")}));
    // The server's account, once every client has left (the updater's
    // transfer, if it began, has ended then).
    QList<QByteArray> log;
    QTRY_VERIFY_WITH_TIMEOUT((log = ReadFile(f.serverLog).split('\n'), log.count("connect") > 0
                              && log.count("connect") == log.count("disconnect")),
                             LoopbackServer::kProcessWaitMs);
    const auto updater = std::find_if(log.cbegin(), log.cend(),
                                      [](const QByteArray &line) { return line.startsWith("RETR Upgrade.exe "); });
    const QByteArray transfer = updater == log.cend() ? QByteArray() : *updater;
    if (sizeTold) {
        QVERIFY2(transfer.isEmpty(), transfer.constData());
    } else {
        QVERIFY2(transfer.contains(" completed=0 "), transfer.constData());
        QVERIFY2(transfer.mid(transfer.indexOf("bytes=") + 6).toLongLong() < size, transfer.constData());
    }
}

void TestCUpdateDropped::transferEndsWithTheCheck()
{
    // Longer than any test: only the end of the check stops the transfer.
    constexpr int kNeverMs = 3600 * 1000;
    UpdateFixture f;
    f.PublishZeroUpdater(1024 * 1024);
    f.serverScript = kScriptedServer;
    f.serverOptions << QStringLiteral("--stall") << QStringLiteral("Upgrade.exe");
    f.Start();
    f.update->transferIdleTimeoutMs = kNeverMs;
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(f.serverLog).split('\n').contains("stalled"), kCheckWaitMs);
    QCOMPARE(f.update->State(), CUpdate::kStateWaitUpdater);
    const QString folder = f.update->DownloadFolder();
    f.update.reset();
    QVERIFY(!QFileInfo::exists(folder));
    // The server sees every connection of the check closed.
    QList<QByteArray> log;
    QTRY_VERIFY_WITH_TIMEOUT((log = ReadFile(f.serverLog).split('\n'), log.count("connect") > 0
                              && log.count("connect") == log.count("disconnect")),
                             LoopbackServer::kProcessWaitMs);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(!QFile::exists(f.marker));
}

QTEST_MAIN(TestCUpdateDropped)
#include "tst_cupdatedropped.moc"
