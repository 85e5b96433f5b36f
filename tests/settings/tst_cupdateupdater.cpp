// The updater of a release: the rules of its signed manifest, and whole
// checks against a loopback FTP server in which a signed updater is started,
// one that cannot be verified for the release on offer is refused, and
// nothing is fetched without a key to verify with.

#include "settings/cupdate.h"
#include "settings/updatesignature.h"

#include "tests/settings/updatefixture.h"

#include <QtTest>

using namespace updatefixture;

namespace {

// Runs a box's own event loop while the check's tick waits for it, in
// which the check's owner drops it if it has ended, as the main window
// drops an ended check whose dialog is closed; whether the check is still
// there when the box closes.
bool OwnerDropsEndedCheckInBox(UpdateFixture &f)
{
    const QPointer<CUpdate> check = f.update.get();
    QEventLoop box;
    QTimer::singleShot(0, &box, [&] {
        if (check->HasEnded())
            f.update.release()->deleteLater();
        QTimer::singleShot(0, &box, &QEventLoop::quit);
    });
    box.exec();
    return !check.isNull();
}

// Runs a function as its widget is asked to close.
class CloseWatch : public QObject {
public:
    explicit CloseWatch(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_onClose();
        return false;
    }

private:
    std::function<void()> m_onClose;
};

} // namespace

class TestCUpdateUpdater : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void manifest_data();
    void manifest();
    void updaterAgainstManifest();
    void signedUpdaterStarts();
    void unverifiedUpdaterRefused_data();
    void unverifiedUpdaterRefused();
    void nothingFetchedWithoutKey_data();
    void nothingFetchedWithoutKey();
    void endsOnceItsLastBoxCloses_data();
    void endsOnceItsLastBoxCloses();
};

void TestCUpdateUpdater::initTestCase()
{
    QVERIFY2(ServerCanRun(), "needs /usr/bin/python3 with python3-pyftpdlib");
}

void TestCUpdateUpdater::manifest_data()
{
    QTest::addColumn<QString>("key");          // "own": the signer's key
    QTest::addColumn<QByteArray>("manifest");  // what is signed
    QTest::addColumn<QByteArray>("checked");   // what is checked; empty: the same
    QTest::addColumn<int>("outcome");
    using Outcome = UpdateSignature::Outcome;
    const QByteArray hash(64, 'a');
    const QByteArray good = "PRODUCT=VentraPlus\r\nVERSION=1.16.60\r\nSHA256=" + hash + "\r\n";
    QTest::newRow("verified") << "own" << good << QByteArray() << int(Outcome::Verified);
    QTest::newRow("line feeds only, other lines") << "own"
                                                  << "NOTE=x\nPRODUCT=VentraPlus\nVERSION=1.16.60\nSHA256=" + hash
                                                  << QByteArray() << int(Outcome::Verified);
    QTest::newRow("tampered") << "own" << good << QByteArray(good).replace("1.16.60", "1.16.61")
                              << int(Outcome::BadSignature);
    QTest::newRow("no key") << "" << good << QByteArray() << int(Outcome::NoKey);
    QTest::newRow("short key") << "abcd" << good << QByteArray() << int(Outcome::BadKey);
    QTest::newRow("not hex") << QString(64, QLatin1Char('g')) << good << QByteArray() << int(Outcome::BadKey);
    QTest::newRow("other key") << QString(64, QLatin1Char('1')) << good << QByteArray() << int(Outcome::BadSignature);
    // An older release's updater, signed as such, offered as the new one.
    QTest::newRow("older release") << "own" << QByteArray(good).replace("1.16.60", "1.16.58") << QByteArray()
                                   << int(Outcome::OtherRelease);
    QTest::newRow("other product") << "own" << QByteArray(good).replace("VentraPlus", "Other") << QByteArray()
                                   << int(Outcome::OtherRelease);
    QTest::newRow("value as it stands") << "own" << QByteArray(good).replace("=1.16.60", "= 1.16.60")
                                        << QByteArray() << int(Outcome::OtherRelease);
    QTest::newRow("no hash") << "own" << QByteArray("PRODUCT=VentraPlus\nVERSION=1.16.60\n") << QByteArray()
                             << int(Outcome::BadManifest);
    QTest::newRow("short hash") << "own" << QByteArray(good).replace(hash, hash.left(62)) << QByteArray()
                                << int(Outcome::BadManifest);
    QTest::newRow("two versions") << "own" << good + "VERSION=1.16.58\r\n" << QByteArray()
                                  << int(Outcome::BadManifest);
    // Every byte counts: none may be hidden from the comparisons or read
    // two ways.
    QTest::newRow("NUL after the version") << "own" << QByteArray(good).replace("1.16.60", QByteArray("1.16.60\0x", 9))
                                           << QByteArray() << int(Outcome::BadManifest);
    QTest::newRow("NUL on a line of its own") << "own" << good + QByteArray("\0\r\n", 3) << QByteArray()
                                              << int(Outcome::BadManifest);
    QTest::newRow("UTF-8 letter") << "own" << QByteArray(good).replace("1.16.60", "1.16.60\xC3\xA9") << QByteArray()
                                  << int(Outcome::BadManifest);
    QTest::newRow("Latin-1 letter") << "own" << QByteArray(good).replace("VentraPlus", "VentraPlus\xE9")
                                    << QByteArray() << int(Outcome::BadManifest);
    QTest::newRow("tab") << "own" << QByteArray(good).replace("=1.16.60", "=\t1.16.60") << QByteArray()
                         << int(Outcome::BadManifest);
    QTest::newRow("DEL") << "own" << good + "\x7F\r\n" << QByteArray() << int(Outcome::BadManifest);
    QTest::newRow("CR without LF") << "own" << QByteArray(good).replace("\r\nSHA256", "\rSHA256") << QByteArray()
                                   << int(Outcome::BadManifest);
}

void TestCUpdateUpdater::manifest()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, manifest);
    QFETCH(QByteArray, checked);
    QFETCH(int, outcome);
    const KeyPair keys;
    UpdateSignature signature(key == QLatin1String("own") ? keys.Hex() : key);
    const QByteArray text = checked.isEmpty() ? manifest : checked;
    QCOMPARE(int(signature.CheckManifest(text, keys.Sign(manifest), kProduct, QStringLiteral("1.16.60"))), outcome);
    // A signature cut short never verifies.
    if (outcome == int(UpdateSignature::Outcome::Verified))
        QCOMPARE(signature.CheckManifest(text, keys.Sign(manifest).left(63), kProduct, QStringLiteral("1.16.60")),
                 UpdateSignature::Outcome::BadSignature);
}

void TestCUpdateUpdater::updaterAgainstManifest()
{
    using Outcome = UpdateSignature::Outcome;
    const KeyPair keys;
    UpdateSignature signature(keys.Hex());
    const QByteArray updater("updater bytes");
    const auto sha256 = [](const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); };
    // Nothing is accepted before a manifest holds.
    QCOMPARE(signature.CheckUpdater(sha256(updater)), Outcome::BadSignature);
    const QByteArray manifest = Manifest("VentraPlus", "1.16.60", updater);
    QCOMPARE(signature.CheckManifest(manifest, keys.Sign(manifest), kProduct, QStringLiteral("1.16.60")),
             Outcome::Verified);
    QCOMPARE(signature.CheckUpdater(sha256(updater)), Outcome::Verified);
    QCOMPARE(signature.CheckUpdater(sha256("updater bytez")), Outcome::OtherUpdater);
    // A manifest that fails takes back what the one before allowed.
    QCOMPARE(signature.CheckManifest(manifest, keys.Sign("other"), kProduct, QStringLiteral("1.16.60")),
             Outcome::BadSignature);
    QCOMPARE(signature.CheckUpdater(sha256(updater)), Outcome::BadSignature);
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
    // The check has ended; the updater runs from its folder, which stays
    // when the check goes.
    QVERIFY(f.update->HasEnded());
    const QString folder = f.update->DownloadFolder();
    f.update.reset();
    QVERIFY(QFile::exists(folder + QStringLiteral("/Upgrade.exe")));
    QVERIFY(QDir(folder).removeRecursively());
}

void TestCUpdateUpdater::unverifiedUpdaterRefused_data()
{
    QTest::addColumn<bool>("signature");        // a signed manifest is published
    QTest::addColumn<QByteArray>("signedFor");  // the version the manifest names
    QTest::addColumn<bool>("tamper");           // the updater changed after signing
    QTest::addColumn<QString>("key");
    QTest::newRow("unsigned") << false << QByteArray() << false << "own";
    QTest::newRow("older signed updater") << true << QByteArray("1.16.58") << false << "own";
    QTest::newRow("other key") << true << QByteArray() << false << QString(64, QLatin1Char('1'));
    QTest::newRow("tampered") << true << QByteArray() << true << "own";
}

void TestCUpdateUpdater::unverifiedUpdaterRefused()
{
    QFETCH(bool, signature);
    QFETCH(QByteArray, signedFor);
    QFETCH(bool, tamper);
    QFETCH(QString, key);
    UpdateFixture f;
    f.Publish("1.16.60", signature, signedFor);
    if (tamper)
        WriteFile(f.folder + QStringLiteral("/Upgrade.exe"), f.updater + "echo more\n");
    f.Start(QString(), key);
    QVERIFY(f.EndsIn(CUpdate::kStateIdle));
    QVERIFY(f.update->Lines().size() > 3);
    QCOMPARE(f.messages,
             QStringList{QStringLiteral("Warning!\n\nThe update could not be verified. Nothing was started.")});
    QVERIFY(!f.update->Lines().contains(QStringLiteral("Start Upgrade Process...")));
    // No updater but the one a manifest signed for the release names is
    // kept.
    QVERIFY(!QFile::exists(f.update->DownloadFolder() + QStringLiteral("/Upgrade.exe")));
    QVERIFY(f.mainWindow.isVisible());
    QTest::qWait(200);
    QVERIFY(!QFile::exists(f.marker));
}

void TestCUpdateUpdater::nothingFetchedWithoutKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::newRow("no key") << "" << "No update key is set: updates cannot be verified.";
    QTest::newRow("not a key") << "abcd" << "The update key is not valid: updates cannot be verified.";
}

void TestCUpdateUpdater::nothingFetchedWithoutKey()
{
    QFETCH(QString, key);
    QFETCH(QString, line);
    UpdateFixture f;
    f.Publish("1.16.60");
    f.Start(QString(), key);
    QVERIFY(f.EndsIn(CUpdate::kStateIdle));
    QCOMPARE(f.update->Lines(), QStringList{line});
    QCOMPARE(f.questions, 0);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(QDir(f.update->DownloadFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The box of a failure and the main window's closing (which asks about
// readings not saved) run event loops of their own inside the check's
// tick: the check has not ended while they are open.
void TestCUpdateUpdater::endsOnceItsLastBoxCloses_data()
{
    QTest::addColumn<bool>("signature");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("failure's message") << false << "Update not verified...";
    QTest::newRow("main window's closing") << true << "Close Application...";
}

void TestCUpdateUpdater::endsOnceItsLastBoxCloses()
{
    QFETCH(bool, signature);
    QFETCH(QString, lastLine);
    UpdateFixture f;
    f.Publish("1.16.60", signature);
    f.Start();
    const QPointer<CUpdate> check = f.update.get();
    int boxes = 0;
    bool kept = false;
    const auto box = [&] {
        ++boxes;
        kept = OwnerDropsEndedCheckInBox(f);
    };
    f.update->showMessage = [&](const QString &) { box(); };
    CloseWatch closing(box);
    f.mainWindow.installEventFilter(&closing);
    QVERIFY(QTest::qWaitFor([&] { return boxes > 0 && (!check || check->HasEnded()); }, kCheckWaitMs));
    QCOMPARE(boxes, 1);
    QVERIFY(kept);
    QVERIFY(check);
    QCOMPARE(check->State(), CUpdate::kStateIdle);
    QCOMPARE(check->Lines().last(), lastLine);
    if (signature) {
        // The updater ran from the check's folder, which stays.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(f.marker), LoopbackServer::kProcessWaitMs);
        QVERIFY(QDir(check->DownloadFolder()).removeRecursively());
    }
}

QTEST_MAIN(TestCUpdateUpdater)
#include "tst_cupdateupdater.moc"
