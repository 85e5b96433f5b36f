// The login check, the rights, the password rule, password expiry and the
// inactivity countdown.
#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"
#include "support/fixturehashcost.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 1, 2), QTime(10, 0), Qt::LocalTime);

UserRecord Account(const QString &userName, const QString &password, quint16 flags,
                   const QDateTime &expiry = kNow.addYears(1))
{
    UserRecord r;
    r.userName = userName;
    r.password = password.isEmpty() ? QString() : FixtureHash(password);
    r.accountExpiry = expiry;
    r.flags = flags;
    return r;
}

struct Fixture {
    QTemporaryDir dir;
    CFileStore store{nullptr};
    std::unique_ptr<CUserAdmin> admin =
        std::make_unique<CUserAdmin>(nullptr, &store, dir.path(), [] { return kNow; });
};

} // namespace

class TestLoginRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checkLogin_data();
    void checkLogin();
    void adminWithPasswordRefusesEmpty();
    void rights_data();
    void rights();
    void passwordRule_data();
    void passwordRule();
    void passwordDue_data();
    void passwordDue();
    void changePassword();
    void passwordsHashedAtTheProductCost();
    void countdown_data();
    void countdown();
};

void TestLoginRules::initTestCase()
{
    UseFixtureHashCost();
}

void TestLoginRules::checkLogin_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("index");
    QTest::newRow("admin without password") << "admin" << "" << 0;
    QTest::newRow("admin with a password typed") << "admin" << "x" << -1;
    QTest::newRow("right password") << "jdoe" << "Secret1" << 1;
    QTest::newRow("password in other case") << "jdoe" << "secret1" << -1;
    QTest::newRow("user name in other case") << "Jdoe" << "Secret1" << -1;
    QTest::newRow("empty password, other user") << "jdoe" << "" << -1;
    QTest::newRow("Admin is another account") << "Admin" << "" << -1;
    QTest::newRow("expired a second ago") << "late" << "Late123" << -1;
    QTest::newRow("not active") << "idle" << "Idle123" << -1;
    QTest::newRow("second account of a name") << "twin" << "Bbbbb2" << 6;
    QTest::newRow("unknown name") << "nobody" << "Secret1" << -1;
}

void TestLoginRules::checkLogin()
{
    QFETCH(QString, userName);
    QFETCH(QString, password);
    QFETCH(int, index);
    Fixture f;
    f.admin->m_activeUsers << Account("jdoe", "Secret1", 0x8004) << Account("Admin", "", 0x8001)
                           << Account("late", "Late123", 0x8001, kNow.addSecs(-1))
                           << Account("idle", "Idle123", 0x0001) << Account("twin", "Aaaaa1", 0x8002)
                           << Account("twin", "Bbbbb2", 0x8002);
    QCOMPARE(f.admin->CheckLogin(userName, password), index);
}

void TestLoginRules::adminWithPasswordRefusesEmpty()
{
    Fixture f;
    QVERIFY(f.admin->ChangePassword(0, "Admin12"));
    QCOMPARE(f.admin->CheckLogin("admin", ""), -1);
    QCOMPARE(f.admin->CheckLogin("admin", "Admin12"), 0);
}

void TestLoginRules::rights_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("administer");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("configure");
    QTest::addColumn<bool>("view");
    QTest::newRow("nobody logged in") << 0x800F << false << false << false << false << false;
    QTest::newRow("admin grants all") << 0x8001 << true << true << true << true << true;
    QTest::newRow("viewer") << 0x8002 << true << false << false << false << true;
    QTest::newRow("download") << 0x8004 << true << false << true << false << false;
    QTest::newRow("configure") << 0x8008 << true << false << false << true << false;
    QTest::newRow("three rights, no admin") << 0xC00E << true << false << true << true << true;
    QTest::newRow("no rights") << 0x8000 << true << false << false << false << false;
}

void TestLoginRules::rights()
{
    QFETCH(int, flags);
    QFETCH(bool, loggedIn);
    QFETCH(bool, administer);
    QFETCH(bool, download);
    QFETCH(bool, configure);
    QFETCH(bool, view);
    Fixture f;
    f.admin->m_activeUsers[0].flags = quint16(flags);
    f.admin->SetCurrentUser(loggedIn ? 0 : -1);
    QCOMPARE(f.admin->LoggedIn(), loggedIn);
    QCOMPARE(f.admin->CanAdminister(), administer);
    QCOMPARE(f.admin->CanDownload(), download);
    QCOMPARE(f.admin->CanConfigure(), configure);
    QCOMPARE(f.admin->CanView(), view);
    // A logout takes every right away.
    f.admin->SetCurrentUser(-1);
    QVERIFY(!f.admin->CanAdminister() && !f.admin->CanDownload() && !f.admin->CanConfigure()
            && !f.admin->CanView());
}

void TestLoginRules::passwordRule_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("six with capital and digit") << "Abcde1" << true;
    QTest::newRow("five characters") << "Abcd1" << false;
    QTest::newRow("digits, no capital") << "abcdef1" << false;
    QTest::newRow("capitals only") << "ABCDEFGH" << false;
    QTest::newRow("other characters free") << "#A 1-+" << true;
    QTest::newRow("non-Latin capital") << QString::fromUtf8("\xc3\x84" "bcde1") << true;
    QTest::newRow("non-Latin digit") << QString::fromUtf8("Abcde\xd9\xa3") << true;
    QTest::newRow("empty") << "" << false;
}

void TestLoginRules::passwordRule()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QCOMPARE(CUserAdmin::CheckPasswordRule(password), accepted);
}

void TestLoginRules::passwordDue_data()
{
    QTest::addColumn<QDate>("validUntil");
    QTest::addColumn<bool>("withPassword");
    QTest::addColumn<bool>("due");
    QTest::newRow("valid until today") << kNow.date() << true << true;
    QTest::newRow("valid until tomorrow") << kNow.date().addDays(1) << true << false;
    QTest::newRow("valid until yesterday") << kNow.date().addDays(-1) << true << true;
    QTest::newRow("no date") << QDate() << true << true;
    QTest::newRow("no password, date ahead") << kNow.date().addDays(30) << false << true;
}

void TestLoginRules::passwordDue()
{
    QFETCH(QDate, validUntil);
    QFETCH(bool, withPassword);
    QFETCH(bool, due);
    Fixture f;
    UserRecord &admin = f.admin->m_activeUsers[0];
    admin.passwordValidUntil = validUntil;
    admin.password = withPassword ? QStringLiteral("$argon2id$stored") : QString();
    QCOMPARE(f.admin->PasswordDue(0), due);
}

void TestLoginRules::changePassword()
{
    Fixture f;
    QVERIFY(f.admin->ChangePassword(0, "First12"));
    const QString first = f.admin->m_activeUsers.at(0).password;
    QVERIFY(f.admin->ChangePassword(0, "Second3"));
    const UserRecord &admin = f.admin->m_activeUsers.at(0);
    QCOMPARE(admin.previousPassword, first);
    QVERIFY(CUserAdmin::VerifyPassword(admin.password, "Second3"));
    QVERIFY(!CUserAdmin::VerifyPassword(admin.password, "First12"));
    QCOMPARE(admin.passwordValidUntil, kNow.date().addDays(365));
    // Salted: the same password never gives the same stored text.
    QVERIFY(CUserAdmin::HashPassword("Second3").value_or(QString()) != admin.password);
    // Saved with the change.
    CUserAdmin reloaded(nullptr, &f.store, f.dir.path(), [] { return kNow; });
    QCOMPARE(reloaded.m_activeUsers.at(0).password, admin.password);
}

void TestLoginRules::passwordsHashedAtTheProductCost()
{
    // The program's own cost, which the other tests here lower.
    const CUserAdmin::HashCost product = CUserAdmin::ProductHashCost();
    QVERIFY(product.opsLimit >= crypto_pwhash_OPSLIMIT_INTERACTIVE);
    QVERIFY(product.memLimit >= crypto_pwhash_MEMLIMIT_INTERACTIVE);
    CUserAdmin::SetHashCost(product);
    const auto restore = qScopeGuard(UseFixtureHashCost);
    const std::optional<QString> stored = CUserAdmin::HashPassword("Secret1");
    QVERIFY(stored);
    QCOMPARE(crypto_pwhash_str_needs_rehash(stored->toUtf8().constData(), product.opsLimit, product.memLimit), 0);
    QVERIFY(CUserAdmin::VerifyPassword(*stored, "Secret1"));
    QVERIFY(!CUserAdmin::VerifyPassword(*stored, "secret1"));
}

void TestLoginRules::countdown_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("ticksToLogout"); // -1: never
    QTest::newRow("three minutes") << 3 << true << 180 << 180;
    QTest::newRow("one minute") << 1 << true << 60 << 60;
    QTest::newRow("zero never logs out") << 0 << true << 0 << -1;
    QTest::newRow("negative never logs out") << -5 << true << 0 << -1;
    QTest::newRow("nobody logged in") << 3 << false << 180 << -1;
}

void TestLoginRules::countdown()
{
    QFETCH(int, minutes);
    QFETCH(bool, loggedIn);
    QFETCH(int, start);
    QFETCH(int, ticksToLogout);
    Fixture f;
    f.admin->SetCurrentUser(loggedIn ? 0 : -1);
    f.admin->logoutMinutes = minutes;
    f.admin->ResetLogoutCountdown();
    QCOMPARE(f.admin->logoutCountdown, start);
    constexpr int kTicks = 400;
    int requestedAt = -1;
    for (int tick = 1; tick <= kTicks && requestedAt == -1; ++tick) {
        f.admin->LogoutCountdownTick();
        if (f.admin->logoutRequested)
            requestedAt = tick;
    }
    QCOMPARE(requestedAt, ticksToLogout);
    QCOMPARE(f.admin->logoutByTimeout, ticksToLogout != -1);
    if (ticksToLogout != -1) {
        f.admin->LogoutCountdownTick();
        QCOMPARE(f.admin->logoutCountdown, 0);
    }
}

QTEST_MAIN(TestLoginRules)
#include "tst_loginrules.moc"
