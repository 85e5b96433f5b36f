// The daily audit trail files: entry text, file name, clock, values made
// safe, write failures, reading a day back, and the logout entries.
#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    CFileStore store{nullptr};
    QDateTime now{QDate(2017, 12, 21), QTime(14, 3, 5), Qt::LocalTime};
    // Every reading of the clock moves it on by this much.
    int stepMs = 0;
    std::unique_ptr<CUserAdmin> admin = std::make_unique<CUserAdmin>(nullptr, &store, dir.path(), [this] {
        const QDateTime reading = now;
        now = now.addMSecs(stepMs);
        return reading;
    });

    QString Folder() const { return dir.path() + "/.VentraPlusUA"; }
    QByteArray FileBytes(const QString &name) const
    {
        QFile f(Folder() + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void LogIn(const QString &first, const QString &last)
    {
        UserRecord user;
        user.userName = "anna";
        user.firstName = first;
        user.lastName = last;
        user.flags = UserRecord::FlagActive;
        admin->m_activeUsers << user;
        admin->SetCurrentUser(admin->m_activeUsers.size() - 1);
    }
};

} // namespace

class TestAudit : public QObject {
    Q_OBJECT
private slots:
    void entryBytesAndFileName();
    void earlierFileMadePrivate();
    void headerNames_data();
    void headerNames();
    void entriesAppendAndDaysSplit();
    void oneClockReadingPerEntry();
    void valuesCannotForgeEntries_data();
    void valuesCannotForgeEntries();
    void writeFailureReportedOnce();
    void readAudit_data();
    void readAudit();
    void logoutEntries();
};

void TestAudit::entryBytesAndFileName()
{
    Fixture f;
    f.LogIn("Anna", "Berg");
    f.admin->AddAuditEntry("Login");
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"),
             QByteArray("21/12/17 14:03:05 - User: Anna Berg\r\nLogin\r\n\r\n"));
    QCOMPARE(f.admin->AuditFilePath(QDate(2017, 12, 21)), f.Folder() + "/.VentraPlusAudit-171221.txt");
    // Private from the first entry on, and still after later ones.
    for (int entry = 0; entry < 2; ++entry) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(f.Folder() + "/.VentraPlusAudit-171221.txt").constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        f.admin->AddAuditEntry("Logout");
    }
}

void TestAudit::earlierFileMadePrivate()
{
    // A day's file that others could read, as an earlier version left it
    // after this start had tightened the folder.
    Fixture f;
    const QString path = f.Folder() + "/.VentraPlusAudit-171221.txt";
    const QByteArray earlier("21/12/17 09:00:00 - User: \r\nLogin\r\n\r\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    f.admin->AddAuditEntry("Logout");
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"), earlier + "21/12/17 14:03:05 - User: \r\nLogout\r\n\r\n");
}

void TestAudit::headerNames_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("nobody logged in") << false << "" << "" << QByteArray("21/12/17 14:03:05 - User: \r\n");
    QTest::newRow("no names") << true << "" << "" << QByteArray("21/12/17 14:03:05 - User:  \r\n");
    QTest::newRow("non-Latin name") << true << QString::fromUtf8("J\xc3\xb6rg") << "K"
                                    << QByteArray("21/12/17 14:03:05 - User: J\xc3\xb6rg K\r\n");
}

void TestAudit::headerNames()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QByteArray, header);
    Fixture f;
    if (loggedIn)
        f.LogIn(first, last);
    f.admin->AddAuditEntry("Message: hi");
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"), header + "Message: hi\r\n\r\n");
}

void TestAudit::entriesAppendAndDaysSplit()
{
    Fixture f;
    f.admin->AddAuditEntry("one");
    f.now = QDateTime(QDate(2017, 12, 21), QTime(23, 59, 59));
    f.admin->AddAuditEntry("two");
    f.now = QDateTime(QDate(2017, 12, 22), QTime(0, 0, 0));
    f.admin->AddAuditEntry("three");
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"),
             QByteArray("21/12/17 14:03:05 - User: \r\none\r\n\r\n"
                        "21/12/17 23:59:59 - User: \r\ntwo\r\n\r\n"));
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171222.txt"), QByteArray("22/12/17 00:00:00 - User: \r\nthree\r\n\r\n"));
}

void TestAudit::oneClockReadingPerEntry()
{
    Fixture f;
    // A clock that crosses midnight between two readings.
    f.now = QDateTime(QDate(2017, 12, 21), QTime(23, 59, 59, 999));
    f.stepMs = 1;
    f.admin->AddAuditEntry("edge");
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"), QByteArray("21/12/17 23:59:59 - User: \r\nedge\r\n\r\n"));
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171222.txt"), QByteArray("<missing>"));
}

void TestAudit::valuesCannotForgeEntries_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("forged entry in a value")
        << "Comment: x\n\n21/12/17 09:00:00 - User: Boss\nLogin"
        << QByteArray("Comment: x  21/12/17 09:00:00 - User: Boss Login");
    QTest::newRow("CR LF is one break") << "a\r\nb" << QByteArray("a b");
    QTest::newRow("lone CR") << "a\rb" << QByteArray("a b");
    QTest::newRow("tab") << "a\tb" << QByteArray("a b");
    QTest::newRow("control characters dropped") << QString("a\x01\x1b[2Jb\x7f") << QByteArray("a[2Jb");
    QTest::newRow("unicode separators") << QString::fromUtf8("a\xe2\x80\xa8" "b\xe2\x80\xa9" "c\xc2\x85" "d")
                                        << QByteArray("a b c d");
}

void TestAudit::valuesCannotForgeEntries()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, stored);
    Fixture f;
    f.LogIn("Eve\n21/12/17", "X");
    f.admin->AddAuditEntry(message);
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"),
             "21/12/17 14:03:05 - User: Eve 21/12/17 X\r\n" + stored + "\r\n\r\n");
}

void TestAudit::writeFailureReportedOnce()
{
    Fixture f;
    QSignalSpy spy(f.admin.get(), &CUserAdmin::AuditWriteFailed);
    QVERIFY(QDir(f.Folder()).removeRecursively());
    f.admin->AddAuditEntry("lost 1");
    f.admin->AddAuditEntry("lost 2");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), f.Folder() + "/.VentraPlusAudit-171221.txt");
    // Writing works again, then fails again: that is a new failure.
    QVERIFY(QDir().mkpath(f.Folder()));
    f.admin->AddAuditEntry("kept");
    QCOMPARE(spy.count(), 1);
    QVERIFY(QDir(f.Folder()).removeRecursively());
    f.admin->AddAuditEntry("lost 3");
    QCOMPARE(spy.count(), 2);
}

void TestAudit::readAudit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("line ends as stored") << QByteArray("a\r\nb\r\n") << "a\r\nb\r\n";
    QTest::newRow("cut at NUL") << QByteArray("before\0after", 12) << "before";
    QTest::newRow("UTF-8") << QByteArray("J\xc3\xb6rg") << QString::fromUtf8("J\xc3\xb6rg");
    QTest::newRow("Latin-1 of an older version") << QByteArray("J\xf6rg") << QString::fromUtf8("J\xc3\xb6rg");
}

void TestAudit::readAudit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    Fixture f;
    QFile file(f.Folder() + "/.VentraPlusAudit-171220.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(f.admin->ReadAudit(QDate(2017, 12, 20)), text);
    QCOMPARE(f.admin->ReadAudit(QDate(2017, 12, 19)), QString());
}

void TestAudit::logoutEntries()
{
    Fixture f;
    f.LogIn("Anna", "Berg");
    f.admin->RequestLogout();
    QVERIFY(f.admin->logoutRequested);
    QVERIFY(!f.admin->logoutByTimeout);
    QVERIFY(f.admin->LoggedIn());
    f.admin->FinishLogout();
    QVERIFY(!f.admin->LoggedIn());
    QVERIFY(!f.admin->logoutRequested);

    f.admin->SetCurrentUser(1);
    f.admin->logoutMinutes = 1;
    f.admin->ResetLogoutCountdown();
    for (int i = 0; i < 60; ++i)
        f.admin->LogoutCountdownTick();
    QVERIFY(f.admin->logoutByTimeout);
    f.admin->FinishLogout();
    QVERIFY(!f.admin->logoutRequested && !f.admin->logoutByTimeout && !f.admin->LoggedIn());
    QCOMPARE(f.FileBytes(".VentraPlusAudit-171221.txt"),
             QByteArray("21/12/17 14:03:05 - User: Anna Berg\r\nLogout\r\n\r\n"
                        "21/12/17 14:03:05 - User: Anna Berg\r\nAuto Logout\r\n\r\n"));
}

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
