// The updater of a release: its signature rule, and whole checks against a
// loopback FTP server in which a signed updater is started and one that
// cannot be verified is refused.

#include "settings/cupdate.h"
#include "settings/updatesignature.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

using namespace updatefixture;

class TestCUpdateUpdater : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void signature_data();
    void signature();
    void signedUpdaterStarts();
    void unverifiedUpdaterRefused_data();
    void unverifiedUpdaterRefused();
};

void TestCUpdateUpdater::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3 with python3-pyftpdlib");
}

void TestCUpdateUpdater::signature_data()
{
    QTest::addColumn<QString>("key");       // "own": the signer's key
    QTest::addColumn<QByteArray>("content"); // what is checked
    QTest::addColumn<int>("outcome");
    const QByteArray signedBytes("updater bytes");
    QTest::newRow("verified") << "own" << signedBytes << int(UpdateSignature::Outcome::Verified);
    QTest::newRow("tampered") << "own" << QByteArray("updater bytez") << int(UpdateSignature::Outcome::BadSignature);
    QTest::newRow("no key") << "" << signedBytes << int(UpdateSignature::Outcome::NoKey);
    QTest::newRow("short key") << "abcd" << signedBytes << int(UpdateSignature::Outcome::BadKey);
    QTest::newRow("not hex") << QString(64, QLatin1Char('g')) << signedBytes << int(UpdateSignature::Outcome::BadKey);
    QTest::newRow("other key") << QString(64, QLatin1Char('1')) << signedBytes
                               << int(UpdateSignature::Outcome::BadSignature);
}

void TestCUpdateUpdater::signature()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, content);
    QFETCH(int, outcome);
    const KeyPair keys;
    const QString hex = key == QLatin1String("own") ? keys.Hex() : key;
    QCOMPARE(int(UpdateSignature::Verify(content, keys.Sign("updater bytes"), hex)), outcome);
    // A signature cut short never verifies.
    if (outcome == int(UpdateSignature::Outcome::Verified))
        QCOMPARE(UpdateSignature::Verify(content, keys.Sign(content).left(63), hex),
                 UpdateSignature::Outcome::BadSignature);
}

void TestCUpdateUpdater::signedUpdaterStarts()
{
    UpdateFixture f;
    f.Publish("1.16.60");
    f.Start();
    QVERIFY(f.EndsIn(CUpdate::kStateIdle));
    QCOMPARE(f.questions, 1);
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(QLatin1Char('|'))));
    const QStringList lines = f.update->Lines();
    QVERIFY(lines.contains(QStringLiteral("Get Upgrade.exe")));
    QVERIFY(lines.contains(QStringLiteral("Start Upgrade Process...")));
    QCOMPARE(lines.last(), QStringLiteral("Close Application..."));
    // The updater's arguments: the installation folder with the product
    // name, and the running version.
    const QByteArray arguments = (QDir::currentPath() + QStringLiteral("/VentraPlus\n1.16.59\n")).toUtf8();
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(f.marker), arguments, LoopbackServer::kProcessWaitMs);
    QVERIFY(!f.mainWindow.isVisible());
    // The updater came from the check's own folder, which only the user
    // can enter.
    QCOMPARE(QFileInfo(f.update->DownloadFolder()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup),
             QFile::Permissions());
}

void TestCUpdateUpdater::unverifiedUpdaterRefused_data()
{
    QTest::addColumn<bool>("signature"); // a .sig is published
    QTest::addColumn<bool>("tamper");    // the updater changed after signing
    QTest::addColumn<QString>("key");
    QTest::newRow("unsigned") << false << false << "own";
    QTest::newRow("tampered") << true << true << "own";
    QTest::newRow("no key") << true << false << "";
    QTest::newRow("other key") << true << false << QString(64, QLatin1Char('1'));
}

void TestCUpdateUpdater::unverifiedUpdaterRefused()
{
    QFETCH(bool, signature);
    QFETCH(bool, tamper);
    QFETCH(QString, key);
    UpdateFixture f;
    f.Publish("1.16.60", signature);
    if (tamper)
        WriteFile(f.folder + QStringLiteral("/Upgrade.exe"), f.updater + "echo more\n");
    f.Start(QString(), key);
    QVERIFY(f.EndsIn(CUpdate::kStateIdle));
    QVERIFY(f.update->Lines().size() > 3);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Warning!\n\nThe update could not be verified. Nothing was started.")});
    QVERIFY(!f.update->Lines().contains(QStringLiteral("Start Upgrade Process...")));
    QVERIFY(f.mainWindow.isVisible());
    QTest::qWait(200);
    QVERIFY(!QFile::exists(f.marker));
}

QTEST_MAIN(TestCUpdateUpdater)
#include "tst_cupdateupdater.moc"
