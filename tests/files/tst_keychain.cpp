// End to end against a real Secret Service: the test runs its own private
// D-Bus session bus and gnome-keyring daemon, and stops both by their ids.
#include "files/cfilestore.h"
#include "files/keychainsecretstore.h"
#include "files/smtppasswordkeeper.h"
#include "files/storedsettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kPollStepMs = 100;
const QString kService = QStringLiteral("VentraPlus test");

// A session bus with no service files, so nothing is started behind the
// test's back.
const char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:tmpdir=%1</listen>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

class TestKeychain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storeAndReadBack();

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
};

void TestKeychain::initTestCase()
{
    for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    QVERIFY(m_dir.isValid());
    const QString runtime = m_dir.filePath("run");
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(QDir().mkpath(m_dir.filePath("data")));

    const QString config = m_dir.filePath("bus.conf");
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(kBusConfig).arg(runtime).toUtf8());
    }
    m_bus.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    QVERIFY(m_bus.waitForStarted());
    QVERIFY(m_bus.waitForReadyRead(kStartTimeoutMs));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());

    // Everything below, this process included, talks to the private bus and
    // keeps its keyring in the temporary folder.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");

    // No Secret Service on the bus yet: the store says it is unavailable.
    KeychainSecretStore store(kService);
    QCOMPARE(store.Read("probe").status, SecretResult::Status::Unavailable);

    m_keyring.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    m_keyring.start("gnome-keyring-daemon",
                    {"--foreground", "--components=secrets", "--unlock",
                     "--control-directory=" + m_dir.filePath("run/keyring")});
    QVERIFY(m_keyring.waitForStarted());
    // The login keyring's password: a new keyring is created and unlocked.
    m_keyring.write("pass");
    m_keyring.closeWriteChannel();

    SecretResult probe;
    for (int waited = 0; waited < kStartTimeoutMs; waited += kPollStepMs) {
        probe = store.Read("probe");
        if (probe.status != SecretResult::Status::Unavailable)
            break;
        QTest::qWait(kPollStepMs);
    }
    QVERIFY2(probe.status == SecretResult::Status::NotFound, qPrintable(probe.detail));
}

void TestKeychain::cleanupTestCase()
{
    Stop(m_keyring);
    Stop(m_bus);
}

void TestKeychain::storeAndReadBack()
{
    KeychainSecretStore store(kService);
    QCOMPARE(store.Write("SMTP_PASSWORD", "first=pw").status, SecretResult::Status::Ok);
    SecretResult read = store.Read("SMTP_PASSWORD");
    QCOMPARE(read.status, SecretResult::Status::Ok);
    QCOMPARE(read.secret, QString("first=pw"));

    // An old settings file's password moves into the store and comes back
    // from there on the next start.
    StoredSettings old;
    CFileStore::ApplySettingsLines({"[SETTINGS]", "SMTP_USER_NAME=me", QString::fromUtf8("SMTP_PASSWORD=pä=ss")},
                                   old);
    SmtpPasswordKeeper keeper(store);
    const SmtpPasswordOutcome moved = keeper.Restore(old);
    QVERIFY2(!moved.sessionOnly, qPrintable(moved.message));
    QVERIFY(moved.rewriteSettings);
    StoredSettings next;
    CFileStore::ApplySettingsLines(CFileStore::DecodeTextLines(CFileStore::EncodeText(CFileStore::SettingsText(old))),
                                   next);
    QVERIFY(!keeper.Restore(next).sessionOnly);
    QCOMPARE(next.settings.smtpPassword, QString::fromUtf8("pä=ss"));

    next.settings.smtpPassword.clear();
    QVERIFY(!keeper.Keep(next).sessionOnly);
    QCOMPARE(store.Read("SMTP_PASSWORD").status, SecretResult::Status::NotFound);
    QCOMPARE(store.Remove("SMTP_PASSWORD").status, SecretResult::Status::Ok);
}

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
