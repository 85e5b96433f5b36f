// Backup and restore of the user data with "check.txt".
#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDateTime kNow(QDate(2017, 12, 21), QTime(9, 0), Qt::LocalTime);

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

struct Fixture {
    QTemporaryDir home;
    QTemporaryDir target;
    CFileStore store{nullptr};
    std::unique_ptr<CUserAdmin> admin =
        std::make_unique<CUserAdmin>(nullptr, &store, home.path(), [] { return kNow; });

    QString Folder() const { return home.path() + "/.VentraPlusUA"; }
    QString Hidden(const QString &name) const { return Folder() + '/' + name; }
    QString Backup(const QString &name) const { return target.path() + '/' + name; }
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void checkValue_data();
    void checkValue();
    void readCheckValue_data();
    void readCheckValue();
    void backupAndRestoreRoundTrip();
    void changedByteRefused();
    void restoreRefusals_data();
    void restoreRefusals();
    void restoreSkipsLinksAndFolders();
    void backupFailsWithoutCheckFile();
};

void TestBackup::checkValue_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("check");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("FFFFFED9");
    QTest::newRow("two 0xFF bytes") << QByteArray("\xff\xff") << QByteArray("1");
    QTest::newRow("no files") << QByteArray() << QByteArray("FFFFFFFF");
}

void TestBackup::checkValue()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, check);
    Fixture f;
    QVERIFY(QFile::remove(f.Hidden(".ua.bin")));
    if (!contents.isEmpty())
        WriteBytes(f.Hidden("data.bin"), contents);
    QVERIFY(f.admin->Backup(f.target.path()));
    QCOMPARE(ReadBytes(f.Backup("check.txt")), check);
    QVERIFY(f.admin->VerifyBackup(f.target.path()));
}

void TestBackup::readCheckValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");
    QTest::newRow("upper case") << QByteArray("FFFFFED9") << true << 0xFFFFFED9u;
    QTest::newRow("white space and prefix") << QByteArray("  0x1a2b\r\nrest") << true << 0x1A2Bu;
    QTest::newRow("digits end at other text") << QByteArray("12G4") << true << 0x12u;
    QTest::newRow("leading zeros") << QByteArray("000000001") << true << 1u;
    QTest::newRow("no number") << QByteArray("none") << false << 0u;
    QTest::newRow("empty") << QByteArray() << false << 0u;
    QTest::newRow("more than 32 bits") << QByteArray("123456789") << false << 0u;
}

void TestBackup::readCheckValue()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    QTemporaryDir dir;
    WriteBytes(dir.path() + "/check.txt", text);
    const std::optional<quint32> read = CUserAdmin::ReadCheckValue(dir.path() + "/check.txt");
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
    QVERIFY(!CUserAdmin::ReadCheckValue(dir.path() + "/none.txt"));
}

void TestBackup::backupAndRestoreRoundTrip()
{
    Fixture f;
    f.admin->AddAuditEntry("Login");
    const QByteArray users = ReadBytes(f.Hidden(".ua.bin"));
    const QByteArray audit = ReadBytes(f.Hidden(".VentraPlusAudit-171221.txt"));
    // A check value left by an earlier restore is not backed up.
    WriteBytes(f.Hidden(".check.txt"), "0");
    // An older copy in the backup folder is replaced.
    WriteBytes(f.Backup("ua.bin"), "old");

    QVERIFY(f.admin->Backup(f.target.path()));
    QCOMPARE(Names(f.target.path()), (QStringList{"VentraPlusAudit-171221.txt", "check.txt", "ua.bin"}));
    QCOMPARE(ReadBytes(f.Backup("ua.bin")), users);
    QCOMPARE(ReadBytes(f.Backup("VentraPlusAudit-171221.txt")), audit);
    const quint32 sum = quint32(CUserAdmin::ByteSum(users) + CUserAdmin::ByteSum(audit));
    QCOMPARE(ReadBytes(f.Backup("check.txt")), QByteArray::number(~sum, 16).toUpper());
    // Password hashes and the audit trail stay private wherever the backup
    // goes, also where an older copy was readable by others.
    for (const QString &name : Names(f.target.path()))
        QCOMPARE(QFileInfo(f.Backup(name)).permissions() & 0x0777, QFileDevice::Permissions(0x0600));

    // Change the hidden folder, then bring the backup back; a file of the
    // backup without a leading dot gets one.
    WriteBytes(f.Hidden(".ua.bin"), "changed");
    QVERIFY(QFile::remove(f.Hidden(".VentraPlusAudit-171221.txt")));
    WriteBytes(f.Backup("notes.txt"), "");
    QVERIFY(f.admin->Restore(f.target.path()));
    QCOMPARE(ReadBytes(f.Hidden(".ua.bin")), users);
    QCOMPARE(ReadBytes(f.Hidden(".VentraPlusAudit-171221.txt")), audit);
    QCOMPARE(ReadBytes(f.Hidden(".notes.txt")), QByteArray());
    QCOMPARE(Names(f.Folder()), (QStringList{".VentraPlusAudit-171221.txt", ".check.txt", ".notes.txt", ".ua.bin"}));
    CUserAdmin restored(nullptr, &f.store, f.home.path(), [] { return kNow; });
    QCOMPARE(restored.m_activeUsers.size(), 1);
}

void TestBackup::changedByteRefused()
{
    Fixture f;
    f.admin->AddAuditEntry("Login");
    QVERIFY(f.admin->Backup(f.target.path()));
    QByteArray audit = ReadBytes(f.Backup("VentraPlusAudit-171221.txt"));
    audit[0] = char(audit.at(0) + 1);
    WriteBytes(f.Backup("VentraPlusAudit-171221.txt"), audit);
    const QByteArray before = ReadBytes(f.Hidden(".VentraPlusAudit-171221.txt"));
    WriteBytes(f.Hidden(".ua.bin"), "current");

    QVERIFY(!f.admin->VerifyBackup(f.target.path()));
    QVERIFY(!f.admin->Restore(f.target.path()));
    QCOMPARE(ReadBytes(f.Hidden(".ua.bin")), QByteArray("current"));
    QCOMPARE(ReadBytes(f.Hidden(".VentraPlusAudit-171221.txt")), before);
    QCOMPARE(Names(f.Folder()), (QStringList{".VentraPlusAudit-171221.txt", ".ua.bin"}));
}

void TestBackup::restoreRefusals_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("hiddenFolderItself");
    QTest::newRow("empty folder") << QStringList() << false;
    QTest::newRow("only a users file") << QStringList{"ua.bin"} << false;
    QTest::newRow("only a check value") << QStringList{"check.txt"} << false;
    QTest::newRow("the hidden folder itself") << QStringList() << true;
}

void TestBackup::restoreRefusals()
{
    QFETCH(QStringList, files);
    QFETCH(bool, hiddenFolderItself);
    Fixture f;
    const QByteArray users = ReadBytes(f.Hidden(".ua.bin"));
    // Files whose sum and check value agree: only the missing parts refuse.
    for (const QString &name : files)
        WriteBytes(f.Backup(name), name == "check.txt" ? "FFFFFFFF" : "");
    if (hiddenFolderItself) {
        WriteBytes(f.Hidden("ua.bin"), "");
        WriteBytes(f.Hidden("check.txt"), QByteArray::number(~quint32(CUserAdmin::ByteSum(users)), 16));
    }
    const QStringList before = Names(f.Folder());
    QVERIFY(!f.admin->Restore(hiddenFolderItself ? f.Folder() : f.target.path()));
    QCOMPARE(Names(f.Folder()), before);
    QCOMPARE(ReadBytes(f.Hidden(".ua.bin")), users);
}

void TestBackup::restoreSkipsLinksAndFolders()
{
    Fixture f;
    QVERIFY(f.admin->Backup(f.target.path()));
    QTemporaryDir outside;
    WriteBytes(outside.path() + "/secret", "outside");
    QVERIFY(QFile::link(outside.path() + "/secret", f.Backup("link.txt")));
    QVERIFY(QDir().mkpath(f.Backup("sub")));
    WriteBytes(f.Backup("sub/inner.txt"), "inner");

    QVERIFY(f.admin->VerifyBackup(f.target.path()));
    QVERIFY(f.admin->Restore(f.target.path()));
    QCOMPARE(Names(f.Folder()), (QStringList{".check.txt", ".ua.bin"}));
}

void TestBackup::backupFailsWithoutCheckFile()
{
    Fixture f;
    // A folder in the place of "check.txt" cannot be written as a file.
    QVERIFY(QDir().mkpath(f.Backup("check.txt")));
    QVERIFY(!f.admin->Backup(f.target.path()));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
