// An update check whose loopback FTP server goes away in the middle of a
// transfer, or offers a file larger than any of a release: the check ends
// with "Download Error..." and tells the user only when the updater was being
// fetched.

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

QTEST_MAIN(TestCUpdateDropped)
#include "tst_cupdatedropped.moc"
