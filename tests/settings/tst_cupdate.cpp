// The update check: its version rules, and whole checks against a loopback
// FTP server that offer only a newer release, and only to an administrator.

#include "settings/cupdate.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

using namespace updatefixture;

class TestCUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void compareVersions_data();
    void compareVersions();
    void isNewVersion_data();
    void isNewVersion();
    void offersOnlyNewerRelease_data();
    void offersOnlyNewerRelease();
    void onlyAdministratorIsAsked();
};

void TestCUpdate::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3 with python3-pyftpdlib");
}

void TestCUpdate::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("equal") << "1.16.59" << "1.16.59" << 0;
    QTest::newRow("numeric, not text") << "1.16.59" << "1.16.100" << -1;
    QTest::newRow("major wins") << "2.0" << "1.99.99" << 1;
    QTest::newRow("missing part is 0") << "1.16" << "1.16.0" << 0;
    QTest::newRow("longer is newer") << "1.16.59.1" << "1.16.59" << 1;
    QTest::newRow("no version is older") << "1.16.x" << "1.16.59" << -1;
    QTest::newRow("empty is older") << "" << "0.1" << -1;
}

void TestCUpdate::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const int result = CUpdate::CompareVersions(a, b);
    QCOMPARE((result > 0) - (result < 0), sign);
}

void TestCUpdate::isNewVersion_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("update");
    QTest::newRow("same version") << QByteArray("[MAIN]\nNAME=VentraPlus\nVERSION=1.16.59\n") << false;
    QTest::newRow("newer") << QByteArray("[MAIN]\r\nNAME=VentraPlus\r\nVERSION=1.16.60\r\n") << true;
    QTest::newRow("older is no downgrade") << QByteArray("[MAIN]\nNAME=VentraPlus\nVERSION=1.16.58\n") << false;
    QTest::newRow("newer by number") << QByteArray("[MAIN]\nNAME=VentraPlus\nVERSION=1.16.100\n") << true;
    QTest::newRow("version before name decides")
        << QByteArray("[MAIN]\nVERSION=1.16.60\nNAME=OtherProduct\n") << true;
    QTest::newRow("other product") << QByteArray("[MAIN]\nNAME=OtherProduct\nVERSION=1.16.60\n") << false;
    QTest::newRow("keys as they stand")
        << QByteArray("[MAIN]\nNAME = VentraPlus\nversion=1.16.60\n") << false;
    QTest::newRow("value ends at a second =") << QByteArray("[MAIN]\nVERSION=1.16.59=2\n") << false;
    QTest::newRow("above the section") << QByteArray("VERSION=1.16.60\n[MAIN]\n") << false;
    QTest::newRow("later section ends nothing") << QByteArray("[MAIN]\n[OTHER]\nVERSION=1.16.60\n") << true;
    QTest::newRow("line cut at NUL") << QByteArray("[MAIN]\nVERSION=1.16.60\0junk\n", 29) << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestCUpdate::isNewVersion()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, update);
    QCOMPARE(CUpdate::IsNewVersion(ini, kProduct, kVersion), update);
}

void TestCUpdate::offersOnlyNewerRelease_data()
{
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<bool>("offered");
    QTest::newRow("newer") << QByteArray("1.16.60") << true;
    QTest::newRow("newer by number") << QByteArray("1.16.100") << true;
    QTest::newRow("same") << QByteArray("1.16.59") << false;
    QTest::newRow("older") << QByteArray("1.16.58") << false;
}

void TestCUpdate::offersOnlyNewerRelease()
{
    QFETCH(QByteArray, published);
    QFETCH(bool, offered);
    UpdateFixture f;
    f.Publish(published);
    f.answer = false;
    f.Start();
    QVERIFY(f.EndsIn(CUpdate::kStateDone));
    QCOMPARE(f.questions, offered ? 1 : 0);
    QStringList expected{QStringLiteral("Connect to server..."), QStringLiteral("Get install.ini")};
    expected << (offered ? QStringLiteral("New update available...") : QStringLiteral("Up to Date..."));
    QCOMPARE(f.update->Lines(), expected);
    QTRY_VERIFY(!f.update->isVisible());
    QVERIFY(f.mainWindow.isVisible());
    QVERIFY(!QFile::exists(f.marker));
}

void TestCUpdate::onlyAdministratorIsAsked()
{
    UpdateFixture f;
    f.Publish("1.16.60");
    f.administrator = false;
    f.Start();
    QVERIFY(f.EndsIn(CUpdate::kStateIdle));
    QTRY_COMPARE(f.update->Lines().size(), 4);
    QCOMPARE(f.questions, 0);
    QCOMPARE(f.update->Lines().last(), QStringLiteral("Only an administrator can install an update."));
    QVERIFY(!QFile::exists(f.update->DownloadFolder() + QStringLiteral("/Upgrade.exe")));
}

QTEST_MAIN(TestCUpdate)
#include "tst_cupdate.moc"
