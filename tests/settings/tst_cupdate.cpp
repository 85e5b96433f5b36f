// The update check: its version rules, and whole checks against a loopback
// FTP server (pyftpdlib) that publishes "install.ini" and a harmless updater
// script, signed with a key made by the test.

#include "settings/cupdate.h"
#include "settings/updatesignature.h"

#include "support/loopbackserver.h"

#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

namespace {

constexpr int kCheckWaitMs = 120000;
constexpr int kDroppedIdleTimeoutMs = 2000;
const QString kUser = QStringLiteral("upgrade");
const QString kPassword = QStringLiteral("s3cret=word");
const QString kProduct = QStringLiteral("VentraPlus");
const QString kVersion = QStringLiteral("1.16.59");

struct KeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair()
    {
        if (sodium_init() < 0)
            qFatal("libsodium does not start");
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QByteArray Sign(const QByteArray &bytes) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
    QString Hex() const { return QString::fromLatin1(publicKey.toHex()); }
};

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<LoopbackServer> StartFtpServer(const QString &root, const QString &drop)
{
    QStringList arguments{QStringLiteral("--root"), root, QStringLiteral("--user"), kUser,
                          QStringLiteral("--password"), kPassword};
    if (!drop.isEmpty())
        arguments << QStringLiteral("--drop") << drop;
    return std::make_unique<LoopbackServer>(QStringLiteral(VP_TEST_DATA_DIR "/settings/ftp_server.py"), arguments);
}

// A published release: the server's product folder, the updater script
// that leaves a marker with its arguments, and the check on a stand-in main
// window whose questions are answered by the test.
struct UpdateFixture {
    QTemporaryDir dir;
    KeyPair keys;
    QString folder = dir.filePath(QStringLiteral("server/") + kProduct);
    QString marker = dir.filePath(QStringLiteral("updater-ran"));
    QByteArray updater = "#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$2\" > '" + marker.toUtf8() + "'\n";
    std::unique_ptr<LoopbackServer> server;
    QWidget mainWindow;
    std::unique_ptr<CUpdate> update;
    int questions = 0;
    bool answer = true;
    bool administrator = true;
    QStringList messages;

    void Publish(const QByteArray &version, bool signature = true)
    {
        WriteFile(folder + QStringLiteral("/install.ini"), "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=" + version + "\r\n");
        WriteFile(folder + QStringLiteral("/Upgrade.exe"), updater);
        if (signature)
            WriteFile(folder + QStringLiteral("/Upgrade.exe.sig"), keys.Sign(updater));
    }
    void Start(const QString &drop = QString(), const QString &publicKeyHex = QStringLiteral("own"))
    {
        server = StartFtpServer(dir.filePath(QStringLiteral("server")), drop);
        QVERIFY(server->Port() > 0);
        CUpdate::Server account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = server->Port();
        account.user = kUser;
        account.password = kPassword;
        account.publicKeyHex = publicKeyHex == QLatin1String("own") ? keys.Hex() : publicKeyHex;
        mainWindow.show();
        update = std::make_unique<CUpdate>(&mainWindow, account);
        update->askUpgrade = [this] {
            ++questions;
            return answer;
        };
        update->showMessage = [this](const QString &text) { messages << text; };
        update->isAdministrator = [this] { return administrator; };
        // A server that went away is noticed when the transfer stands still;
        // any other transfer keeps the program's own patience, which a
        // loaded test machine may need.
        if (!drop.isEmpty())
            update->transferIdleTimeoutMs = kDroppedIdleTimeoutMs;
        update->show();
        update->StartCheck(kProduct, kVersion, QStringLiteral("12/21/2017"));
    }
    // Waits for the check to end in `state`.
    bool EndsIn(int state)
    {
        return QTest::qWaitFor([&] { return update->State() == state; }, kCheckWaitMs);
    }
};

} // namespace

class TestCUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void compareVersions_data();
    void compareVersions();
    void isNewVersion_data();
    void isNewVersion();
    void signature_data();
    void signature();
    void offersOnlyNewerRelease_data();
    void offersOnlyNewerRelease();
    void signedUpdaterStarts();
    void unverifiedUpdaterRefused_data();
    void unverifiedUpdaterRefused();
    void onlyAdministratorIsAsked();
    void droppedConnectionReported_data();
    void droppedConnectionReported();
};

void TestCUpdate::initTestCase()
{
    QVERIFY2(QFile::exists(QString::fromLatin1(LoopbackServer::kPython)), "needs /usr/bin/python3 with python3-pyftpdlib");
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

void TestCUpdate::signature_data()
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

void TestCUpdate::signature()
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

void TestCUpdate::signedUpdaterStarts()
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

void TestCUpdate::unverifiedUpdaterRefused_data()
{
    QTest::addColumn<bool>("signature"); // a .sig is published
    QTest::addColumn<bool>("tamper");    // the updater changed after signing
    QTest::addColumn<QString>("key");
    QTest::newRow("unsigned") << false << false << "own";
    QTest::newRow("tampered") << true << true << "own";
    QTest::newRow("no key") << true << false << "";
    QTest::newRow("other key") << true << false << QString(64, QLatin1Char('1'));
}

void TestCUpdate::unverifiedUpdaterRefused()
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

void TestCUpdate::droppedConnectionReported_data()
{
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QStringList>("messages");
    // The check at start tells nobody that the server is away.
    QTest::newRow("while asking for the release") << "install.ini" << QStringList();
    QTest::newRow("while fetching the updater")
        << "Upgrade.exe" << QStringList{QStringLiteral("Warning!\n\nThe update could not be downloaded.")};
}

void TestCUpdate::droppedConnectionReported()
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

QTEST_MAIN(TestCUpdate)
#include "tst_cupdate.moc"
