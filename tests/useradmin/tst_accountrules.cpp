// The rules the users tab applies to accounts: rights after a click, which
// accounts keep the program managed, the days shown until a password is
// due, and removal that keeps the logged-in user.
#include "useradmin/cuseradmin.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(12, 0));

// A stored password; the rules only ask whether there is one.
const QString kSomeHash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHQ$aGFzaA");

UserRecord Account(const QString &name, quint16 flags, const QString &password = kSomeHash,
                   const QDateTime &expiry = kNow.addYears(1))
{
    UserRecord record;
    record.userName = name;
    record.flags = flags;
    record.password = password;
    record.accountExpiry = expiry;
    return record;
}

constexpr quint16 kActiveAdmin = UserRecord::FlagActive | UserRecord::FlagAdmin;

} // namespace

Q_DECLARE_METATYPE(UserRecord)

class TestAccountRules : public QObject {
    Q_OBJECT

private slots:
    void rightsAfterClick_data();
    void rightsAfterClick();
    void keepsAdministrator_data();
    void keepsAdministrator();
    void passwordDaysLeft_data();
    void passwordDaysLeft();
    void removeKeepsTheLoggedInUser();
};

void TestAccountRules::rightsAfterClick_data()
{
    QTest::addColumn<quint16>("rights");
    QTest::addColumn<quint16>("box");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("after"); // -1: refused

    const quint16 a = UserRecord::FlagAdmin;
    const quint16 v = UserRecord::FlagViewer;
    const quint16 d = UserRecord::FlagDownload;
    const quint16 c = UserRecord::FlagConfigure;
    QTest::newRow("last right unchecked") << d << d << false << -1;
    QTest::newRow("admin unchecked alone") << a << a << false << -1;
    QTest::newRow("other right kept") << quint16(v | d) << d << false << int(v);
    QTest::newRow("right added") << v << c << true << int(v | c);
    QTest::newRow("right clears admin") << a << d << true << int(d);
    QTest::newRow("admin added keeps others") << d << a << true << int(a | d);
    // Unchecking a right also clears Admin; with nothing left it is refused.
    QTest::newRow("admin and right, right unchecked") << quint16(a | v) << v << false << -1;
}

void TestAccountRules::rightsAfterClick()
{
    QFETCH(quint16, rights);
    QFETCH(quint16, box);
    QFETCH(bool, checked);
    QFETCH(int, after);

    const std::optional<quint16> result = CUserAdmin::RightsAfterClick(rights, box, checked);
    QCOMPARE(result ? int(*result) : -1, after);
}

void TestAccountRules::keepsAdministrator_data()
{
    QTest::addColumn<QList<UserRecord>>("accounts");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("removed"); // else replaced by the same account without the Admin right
    QTest::addColumn<bool>("keeps");

    const UserRecord boss = Account("boss", kActiveAdmin);
    const UserRecord ann = Account("ann", kActiveAdmin);
    QTest::newRow("another administrator") << QList<UserRecord>{boss, ann} << 0 << true << true;
    QTest::newRow("the only one removed") << QList<UserRecord>{boss} << 0 << true << false;
    QTest::newRow("the only one loses the right") << QList<UserRecord>{boss} << 0 << false << false;
    QTest::newRow("other is inactive") << QList<UserRecord>{boss, Account("ann", UserRecord::FlagAdmin)} << 0
                                       << true << false;
    QTest::newRow("other has expired") << QList<UserRecord>{boss, Account("ann", kActiveAdmin, kSomeHash,
                                                                            kNow.addSecs(-60))}
                                       << 0 << false << false;
    QTest::newRow("other has no password") << QList<UserRecord>{boss, Account("ann", kActiveAdmin, QString())} << 0
                                           << true << false;
    QTest::newRow("default account without password") << QList<UserRecord>{boss, Account("admin", kActiveAdmin,
                                                                                          QString())}
                                                      << 0 << true << true;
    QTest::newRow("other is a new account") << QList<UserRecord>{boss, Account("New User", kActiveAdmin)} << 0
                                            << true << false;
}

void TestAccountRules::keepsAdministrator()
{
    QFETCH(QList<UserRecord>, accounts);
    QFETCH(int, index);
    QFETCH(bool, removed);
    QFETCH(bool, keeps);
    QTemporaryDir home;
    CUserAdmin users(nullptr, nullptr, home.path(), [] { return kNow; });
    users.m_activeUsers = accounts;

    UserRecord replacement = accounts.at(index);
    replacement.flags &= quint16(~UserRecord::FlagAdmin);
    QCOMPARE(users.KeepsAdministrator(index, removed ? nullptr : &replacement), keeps);
}

void TestAccountRules::passwordDaysLeft_data()
{
    QTest::addColumn<QDate>("validUntil");
    QTest::addColumn<int>("days");

    const QDate today = kNow.date();
    QTest::newRow("no date") << QDate() << 0;
    QTest::newRow("due today") << today << 0;
    QTest::newRow("overdue") << today.addDays(-5) << 0;
    QTest::newRow("tomorrow") << today.addDays(1) << 1;
    QTest::newRow("beyond the field") << today.addDays(400) << 365;
}

void TestAccountRules::passwordDaysLeft()
{
    QFETCH(QDate, validUntil);
    QFETCH(int, days);
    QCOMPARE(CUserAdmin::PasswordDaysLeft(kNow.date(), validUntil), days);
}

void TestAccountRules::removeKeepsTheLoggedInUser()
{
    QTemporaryDir home;
    CUserAdmin users(nullptr, nullptr, home.path(), [] { return kNow; });
    users.m_activeUsers = {Account("admin", kActiveAdmin), Account("jdoe", UserRecord::FlagActive),
                           Account("New User", kActiveAdmin), Account("boss", kActiveAdmin)};
    users.SetCurrentUser(3);

    users.RemoveUser(1);
    users.RemoveUser(1);

    QCOMPARE(users.currentUser(), 1);
    QCOMPARE(users.CurrentUserName(), QString("boss"));
    // The new account leaves no trace; the other keeps its name taken.
    QCOMPARE(users.m_removedUsers.size(), 1);
    QCOMPARE(users.m_removedUsers.first().userName, QString("jdoe"));
    QVERIFY(users.m_removedUsers.first().HasFlag(UserRecord::FlagRemoved));
}

QTEST_MAIN(TestAccountRules)
#include "tst_accountrules.moc"
