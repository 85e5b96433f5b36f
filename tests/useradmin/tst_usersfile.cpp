// The users file: exact bytes, loading, migration of clear-text passwords,
// damaged files, the default account, lookups and name forms.
#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sys/stat.h>

namespace {

unsigned Mode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// Byte builders spelled out by hand, independent of QDataStream.
QByteArray U16(quint16 v)
{
    QByteArray b;
    b.append(char(v >> 8)).append(char(v & 0xFF));
    return b;
}

QByteArray U32(quint32 v)
{
    return U16(quint16(v >> 16)) + U16(quint16(v & 0xFFFF));
}

QByteArray Str(const QString &s)
{
    QByteArray b = U32(quint32(s.size() * 2));
    for (const QChar c : s)
        b += U16(c.unicode());
    return b;
}

QByteArray Null()
{
    return QByteArray::fromHex("FFFFFFFF");
}

QByteArray Header(quint16 count)
{
    return QByteArray::fromHex("00000014 0056 0065 006E 0074 0072 0061 0050 006C 0075 0073"   // VentraPlus
                               "0000000E 0031 002E 0031 0036 002E 0035 0039"                  // 1.16.59
                               "00000014 0031 0032 002F 0032 0031 002F 0032 0030 0031 0037") // 12/21/2017
           + U16(count);
}

const QDateTime kStart(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::LocalTime);

// The default account made at kStart: valid until 2036-01-02 03:04:05.006
// local time (Julian day 0x259BB7, 0xA8888E ms, 0xFF = local time).
const QByteArray kDefaultRecord = QByteArray::fromHex("0000000A 0061 0064 006D 0069 006E"
                                                      "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"
                                                      "00000002 0031"
                                                      "00259BB7 00A8888E FF"
                                                      "00000000"
                                                      "C001");

struct Home {
    QTemporaryDir dir;
    CFileStore store{nullptr};
    std::unique_ptr<CUserAdmin> Open()
    {
        return std::make_unique<CUserAdmin>(nullptr, &store, dir.path(), [] { return kStart; });
    }
    QString Folder() const { return dir.path() + "/.VentraPlusUA"; }
    QString UsersFile() const { return Folder() + "/.ua.bin"; }
    QByteArray UsersBytes() const
    {
        QFile f(UsersFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteUsers(const QByteArray &bytes)
    {
        QDir().mkpath(Folder());
        QFile f(UsersFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

UserRecord Account(const QString &userName, const QString &first, const QString &last, const QString &number,
                   quint16 flags)
{
    UserRecord r;
    r.userName = userName;
    r.firstName = first;
    r.lastName = last;
    r.employeeNumber = number;
    r.accountExpiry = QDateTime(QDate(2030, 6, 15), QTime(12, 0), Qt::LocalTime);
    r.passwordValidUntil = QDate(2027, 3, 1);
    r.flags = flags;
    return r;
}

// jdoe: John Doe, number 7, Viewer + Download, active.
QByteArray JdoeRecord(const QByteArray &password = Null(), const QByteArray &previous = Null())
{
    return Str("jdoe") + Str("John") + Str("Doe") + password + previous + Str("7")
           + QByteArray::fromHex("002593CC 02932E00 FF 00258F1A 8006");
}

// old: removed, Configure, number 12.
QByteArray OldRecord()
{
    return Str("old") + Str("Ole") + Str("Olsen") + Null() + Null() + Str("12")
           + QByteArray::fromHex("002593CC 02932E00 FF 00258F1A A008");
}

} // namespace

class TestUsersFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartMakesPrivateFolderAndDefaultAccount();
    void existingFolderMadePrivate();
    void severalAccountsExactBytes();
    void severalAccountsLoad();
    void clearTextPasswordsMigrated();
    void damagedFileNeverOverwritten_data();
    void damagedFileNeverOverwritten();
    void noActiveAdministratorAddsDefault_data();
    void noActiveAdministratorAddsDefault();
    void lookupsAcrossBothLists();
    void isUserComplete_data();
    void isUserComplete();
    void employeeNumberChoices();
    void nameForms();
    void stampIsOneUserAcrossThreads();
};

void TestUsersFile::firstStartMakesPrivateFolderAndDefaultAccount()
{
    Home home;
    auto admin = home.Open();
    QVERIFY(QFileInfo(home.Folder()).isDir());
    QCOMPARE(Mode(home.Folder()), 0700u);
    QCOMPARE(Mode(home.UsersFile()), 0600u);
    QCOMPARE(home.UsersBytes(), Header(1) + kDefaultRecord);
    QCOMPARE(admin->m_activeUsers.size(), 1);
    QVERIFY(admin->startupNotice.startsWith("Warning!\n\n"));
    QVERIFY(admin->startupNotice.contains("\"admin\""));
    QCOMPARE(admin->currentUser(), -1);
    QCOMPARE(admin->logoutCountdown, 180);
}

void TestUsersFile::existingFolderMadePrivate()
{
    // What an earlier version or a copy left: a folder and files others
    // could read.
    Home home;
    QVERIFY(QDir().mkpath(home.Folder()));
    QVERIFY(::chmod(QFile::encodeName(home.Folder()).constData(), 0755) == 0);
    home.WriteUsers(Header(1) + kDefaultRecord);
    const QString audit = home.Folder() + "/.VentraPlusAudit-260102.txt";
    QFile file(audit);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString &path : {home.UsersFile(), audit})
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);

    auto admin = home.Open();
    QCOMPARE(Mode(home.Folder()), 0700u);
    QCOMPARE(Mode(home.UsersFile()), 0600u);
    QCOMPARE(Mode(audit), 0600u);
}

void TestUsersFile::severalAccountsExactBytes()
{
    Home home;
    auto admin = home.Open();
    UserRecord unnamed = Account("New User", "N", "U", "3", 0xC001);
    UserRecord containsMark = Account("My New User 2", "M", "N", "4", 0xC001);
    admin->m_activeUsers << unnamed << Account("jdoe", "John", "Doe", "7", 0x8006) << containsMark;
    admin->m_removedUsers << Account("old", "Ole", "Olsen", "12", 0xA008);
    QVERIFY(admin->SaveUsers(admin->m_usersFile));
    // The count holds every account; the unnamed rows are left out.
    QCOMPARE(home.UsersBytes(), Header(5) + kDefaultRecord + JdoeRecord() + OldRecord());
}

void TestUsersFile::severalAccountsLoad()
{
    Home home;
    // The removed flag puts a record in the removed list wherever it was
    // written; the count runs past the records written.
    home.WriteUsers(Header(5) + kDefaultRecord + OldRecord() + JdoeRecord());
    auto admin = home.Open();
    QVERIFY(admin->startupNotice.isEmpty());
    QVERIFY(!admin->UsersFileDamaged());
    QCOMPARE(admin->m_activeUsers.size(), 2);
    QCOMPARE(admin->m_activeUsers.at(0).userName, QString("admin"));
    QVERIFY(admin->m_activeUsers.at(0).firstName.isNull());
    QCOMPARE(admin->m_activeUsers.at(1).userName, QString("jdoe"));
    QCOMPARE(admin->m_activeUsers.at(1).accountExpiry, QDateTime(QDate(2030, 6, 15), QTime(12, 0)));
    QCOMPARE(admin->m_activeUsers.at(1).passwordValidUntil, QDate(2027, 3, 1));
    QCOMPARE(admin->m_activeUsers.at(1).flags, quint16(0x8006));
    QCOMPARE(admin->m_removedUsers.size(), 1);
    QCOMPARE(admin->m_removedUsers.at(0).userName, QString("old"));
    // Loading a whole file writes nothing.
    QCOMPARE(home.UsersBytes(), Header(5) + kDefaultRecord + OldRecord() + JdoeRecord());
}

void TestUsersFile::clearTextPasswordsMigrated()
{
    Home home;
    home.WriteUsers(Header(2) + kDefaultRecord + JdoeRecord(Str("Secret1"), Str("Older9X")));
    auto admin = home.Open();
    const UserRecord &jdoe = admin->m_activeUsers.at(1);
    QVERIFY(CUserAdmin::IsPasswordHash(jdoe.password));
    QVERIFY(CUserAdmin::IsPasswordHash(jdoe.previousPassword));
    QVERIFY(CUserAdmin::VerifyPassword(jdoe.password, "Secret1"));
    QVERIFY(CUserAdmin::VerifyPassword(jdoe.previousPassword, "Older9X"));
    QCOMPARE(admin->CheckLogin("jdoe", "Secret1"), 1);
    const QByteArray saved = home.UsersBytes();
    QVERIFY(!saved.contains(Str("Secret1").mid(4)));
    QVERIFY(!saved.contains(Str("Older9X").mid(4)));
    auto reloaded = home.Open();
    QCOMPARE(reloaded->m_activeUsers.at(1).password, jdoe.password);
}

void TestUsersFile::damagedFileNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("activeLoaded");
    const QByteArray whole = Header(2) + kDefaultRecord + JdoeRecord();
    QTest::newRow("cut inside the second record") << whole.left(whole.size() - 5) << 1;
    QTest::newRow("unknown bytes after the records") << whole + QByteArray::fromHex("00") << 2;
    QTest::newRow("cut inside the header") << whole.left(10) << 0;
    QTest::newRow("odd string length") << Header(1) + QByteArray::fromHex("00000003 0061 00") << 0;
}

void TestUsersFile::damagedFileNeverOverwritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, activeLoaded);
    Home home;
    home.WriteUsers(bytes);
    auto admin = home.Open();
    QVERIFY(admin->UsersFileDamaged());
    QVERIFY(admin->startupNotice.startsWith("Warning!\n\n"));
    // Without an administrator the default account is made again, in memory.
    const int expected = activeLoaded == 0 ? 1 : activeLoaded;
    QCOMPARE(admin->m_activeUsers.size(), expected);
    QCOMPARE(admin->m_activeUsers.at(0).userName, QString("admin"));
    QVERIFY(!admin->SaveUsers(admin->m_usersFile));
    QVERIFY(!admin->AddUser("someone"));
    QCOMPARE(home.UsersBytes(), bytes);
}

void TestUsersFile::noActiveAdministratorAddsDefault_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty file") << QByteArray() << QStringList{"admin"};
    QTest::newRow("no records") << Header(0) << QStringList{"admin"};
    QTest::newRow("only a viewer") << Header(1) + JdoeRecord() << QStringList{"jdoe", "admin"};
    // An "admin" that exists becomes the default administrator again: one
    // account per user name.
    const QByteArray adminHead = kDefaultRecord.left(kDefaultRecord.size() - 2);
    QTest::newRow("administrator not active")
        << Header(1) + adminHead + QByteArray::fromHex("4001") << QStringList{"admin"};
    QTest::newRow("administrator removed")
        << Header(2) + JdoeRecord() + adminHead + QByteArray::fromHex("6001")
        << QStringList{"jdoe", "admin"};
    // User name (14 bytes), first and last name, then the password field.
    const QByteArray withPassword =
        adminHead.left(22) + Str("Secret1") + adminHead.mid(26) + QByteArray::fromHex("4001");
    QTest::newRow("administrator not active, with a password")
        << Header(1) + withPassword << QStringList{"admin"};
}

void TestUsersFile::noActiveAdministratorAddsDefault()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    Home home;
    home.WriteUsers(bytes);
    auto admin = home.Open();
    QVERIFY(!admin->UsersFileDamaged());
    QVERIFY(admin->startupNotice.contains("\"admin\""));
    QStringList loaded;
    for (const UserRecord &r : admin->m_activeUsers)
        loaded << r.userName;
    QCOMPARE(loaded, names);
    QVERIFY(admin->m_removedUsers.isEmpty());
    QVERIFY(home.UsersBytes().endsWith(kDefaultRecord));
    QCOMPARE(admin->CheckLogin("admin", QString()), names.size() - 1);
    QVERIFY(admin->PasswordDue(names.size() - 1));
}

void TestUsersFile::lookupsAcrossBothLists()
{
    Home home;
    auto admin = home.Open();
    admin->m_activeUsers << Account("jdoe", "John", "Doe", "7", 0x8006);
    admin->m_removedUsers << Account("old", "Ole", "Olsen", "12", 0xA008) << Account("x", "X", "Y", "abc", 0xA000);
    QCOMPARE(admin->FindUserByName("old"), 2);
    QCOMPARE(admin->FindUserByName("jdoe"), 1);
    QCOMPARE(admin->FindUserByName("Jdoe"), -1);
    QCOMPARE(admin->FindUserByEmployeeNumber(12), 2);
    QCOMPARE(admin->FindUserByEmployeeNumber(1), 0);
    // Text that is not a number counts as 0.
    QCOMPARE(admin->FindUserByEmployeeNumber(0), 3);
    QCOMPARE(admin->FindUserByEmployeeNumber(8), -1);
}

void TestUsersFile::isUserComplete_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("withPassword");
    QTest::addColumn<bool>("complete");
    QTest::newRow("admin with nothing else") << "admin" << "" << "" << "" << false << true;
    QTest::newRow("New User fully filled") << "New User" << "A" << "B" << "5" << true << false;
    QTest::newRow("no first name") << "ab" << "" << "B" << "5" << true << false;
    QTest::newRow("no number") << "ab" << "A" << "B" << "" << true << false;
    QTest::newRow("no password") << "ab" << "A" << "B" << "5" << false << false;
    QTest::newRow("complete") << "ab" << "A" << "B" << "5" << true << true;
}

void TestUsersFile::isUserComplete()
{
    QFETCH(QString, userName);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, number);
    QFETCH(bool, withPassword);
    QFETCH(bool, complete);
    Home home;
    auto admin = home.Open();
    UserRecord r = Account(userName, first, last, number, 0x8000);
    r.password = withPassword ? QStringLiteral("$argon2id$stored") : QString();
    admin->m_activeUsers = {r};
    QCOMPARE(admin->IsUserComplete(0), complete);
}

void TestUsersFile::employeeNumberChoices()
{
    Home home;
    auto admin = home.Open();
    admin->m_activeUsers << Account("a", "A", "A", "7", 0x8000) << Account("b", "B", "B", "0", 0x8000)
                         << Account("c", "C", "C", "", 0x8000);
    admin->m_removedUsers << Account("old", "Ole", "Olsen", "12", 0xA008);
    QCOMPARE(admin->EmployeeNumberChoices(1), QStringList{"7"});

    QStringList free;
    for (int i = 1; i <= 99; ++i) {
        if (i != 1 && i != 7 && i != 12)
            free << QString::number(i);
    }
    QCOMPARE(admin->EmployeeNumberChoices(2), free);
    QCOMPARE(admin->EmployeeNumberChoices(3), free);

    QComboBox box;
    int changes = 0;
    connect(&box, QOverload<int>::of(&QComboBox::currentIndexChanged), [&changes] { ++changes; });
    admin->FillEmployeeNumbers(2, &box);
    QCOMPARE(box.count(), free.size());
    QCOMPARE(box.currentIndex(), -1);
    admin->FillEmployeeNumbers(1, &box);
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.currentText(), QString("7"));
    QCOMPARE(changes, 0);
}

void TestUsersFile::nameForms()
{
    Home home;
    auto admin = home.Open();
    QVERIFY(admin->CurrentUserFullName().isEmpty());
    QVERIFY(admin->CurrentUserName().isEmpty());
    admin->SetCurrentUser(0);
    QCOMPARE(admin->CurrentUserFullName(), QString(" "));
    QCOMPARE(admin->CurrentUserShortName(), QString("."));
    QCOMPARE(admin->CurrentEmployeeNumber(), 1);
    admin->m_activeUsers << Account("anna", "Anna", "Berg", "x5", 0x8000);
    admin->SetCurrentUser(1);
    QCOMPARE(admin->CurrentUserName(), QString("anna"));
    QCOMPARE(admin->CurrentUserFullName(), QString("Anna Berg"));
    QCOMPARE(admin->CurrentUserShortName(), QString("A.Berg"));
    QCOMPARE(admin->CurrentEmployeeNumber(), 0);
    // Edits of the logged-in account reach the snapshot with the save.
    admin->m_activeUsers[1].lastName = "Lind";
    admin->SaveUsers(admin->m_usersFile);
    QCOMPARE(admin->CurrentUserShortName(), QString("A.Lind"));
    admin->SetCurrentUser(5);
    QCOMPARE(admin->currentUser(), -1);
}

void TestUsersFile::stampIsOneUserAcrossThreads()
{
    // A link thread stamps a record with the user while the GUI thread logs
    // users in and out: every stamp it takes is one user's number with that
    // same user's name, or nobody.
    Home home;
    auto admin = home.Open();
    admin->m_activeUsers << Account("anna", "Anna", "Berg", "11", 0x8000)
                         << Account("bo", "Bo", "Lund", "22", 0x8000);
    const UserStamp anna{true, 11, QStringLiteral("A.Berg")};
    const UserStamp bo{true, 22, QStringLiteral("B.Lund")};
    const auto same = [](const UserStamp &a, const UserStamp &b) {
        return a.loggedIn == b.loggedIn && a.employeeNumber == b.employeeNumber && a.shortName == b.shortName;
    };

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    CUserAdmin *users = admin.get();
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!stop.load()) {
            const UserStamp stamp = users->CurrentUserStamp();
            if (!same(stamp, UserStamp()) && !same(stamp, anna) && !same(stamp, bo))
                ++torn;
        }
    }));
    reader->start();
    constexpr int kRounds = 2000;
    for (int round = 0; round < kRounds; ++round) {
        admin->SetCurrentUser(1);
        admin->SetCurrentUser(-1);
        admin->SetCurrentUser(2);
    }
    stop = true;
    QVERIFY(reader->wait());
    QCOMPARE(torn.load(), 0);
    QVERIFY(same(admin->CurrentUserStamp(), bo));
    admin->SetCurrentUser(-1);
    QVERIFY(same(admin->CurrentUserStamp(), UserStamp()));
}

QTEST_MAIN(TestUsersFile)
#include "tst_usersfile.moc"
