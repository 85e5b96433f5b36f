// The users tab as an administrator uses it: accounts created, edited,
// deactivated and removed, each change read back from the users file; the
// password pair, the rights and user name rules; the guard that keeps an
// administrator; and the inactivity time-out.

#include "userstabfixture.h"
#include "support/fixturehashcost.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

const QString kAdminPassword = QStringLiteral("Secret12");
const QString kLastAdminWarning = QStringLiteral(
    "Warning!\n\nThe last active administrator cannot be removed, deactivated or lose the Administrator right: "
    "nobody could manage the user accounts any more.");

// Types into a line edit and finishes it with Return, as a user does.
void Type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TestUsersTab : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void accountLifeCycle();
    void passwordStore_data();
    void passwordStore();
    void duePasswordAndOtherEdits();
    void ruleBoxWhileAnotherUserIsShown();
    void rights_data();
    void rights();
    void userName_data();
    void userName();
    void ownAccountAndLastAdministrator();
    void removingAnEarlierAccountKeepsTheLogin();
    void timeOut_data();
    void timeOut();
    void usersFileFailureToldOncePerStreak();
    void employeeNumberWhileLoggerPageFills();

private:
    // A complete account made on the page: "jdoe", John Doe, employee
    // number 2, password "Secret99", the Download right, 30 days.
    static void MakeJdoe(UsersTabFixture &f);
};

void TestUsersTab::MakeJdoe(UsersTabFixture &f)
{
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "jdoe");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "John");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminLastName"), "Doe");
    QComboBox *numbers = f.Widget<QComboBox>("m_comboBoxUserAdminEmployeeNb");
    numbers->setCurrentIndex(numbers->findText("2"));
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Secret99");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Secret99");
    f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->setValue(30);
    f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessDownload")->click();
}

void TestUsersTab::accountLifeCycle()
{
    UsersTabFixture f;
    f.Open();
    QCOMPARE(f.Rows(), QStringList{"admin"});
    QPushButton *newButton = f.Widget<QPushButton>("m_pushButtonUserAdminNew");

    // New: the placeholder row, an administrator that is not in the file.
    newButton->click();
    QCOMPARE(f.Rows(), (QStringList{"admin", "New User"}));
    QCOMPARE(f.Widget<QListWidget>("m_listWidgetUserAdminList")->currentRow(), 1);
    QVERIFY(f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessAdmin")->isChecked());
    QVERIFY(f.Widget<QDateTimeEdit>("m_dateTimeEditUserAdminPassExp")->isHidden());
    QCOMPARE(f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->value(), 0);
    QCOMPARE(f.Widget<QComboBox>("m_comboBoxUserAdminEmployeeNb")->currentIndex(), -1);
    QCOMPARE(f.Widget<QComboBox>("m_comboBoxUserAdminEmployeeNb")->count(), 98); // 1 is admin's
    QVERIFY(!newButton->isEnabled());
    QCOMPARE(f.StoredUsers().size(), 1);

    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "jdoe");
    QCOMPARE(f.Rows(), (QStringList{"admin", "jdoe"}));
    QVERIFY(f.StoredUser("jdoe"));
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "John");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminLastName"), "Doe");
    QComboBox *numbers = f.Widget<QComboBox>("m_comboBoxUserAdminEmployeeNb");
    numbers->setCurrentIndex(numbers->findText("2"));
    QCOMPARE(numbers->count(), 1);
    QVERIFY(!f.Widget<QLineEdit>("m_lineEditUserAdminUserName")->isEnabled());
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Secret99");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Secret99");
    f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->setValue(30);
    f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessDownload")->click();
    QVERIFY(newButton->isEnabled());
    QVERIFY(f.prompts.messages.isEmpty());

    std::optional<UserRecord> jdoe = f.StoredUser("jdoe");
    QVERIFY(jdoe);
    QCOMPARE(jdoe->firstName, QString("John"));
    QCOMPARE(jdoe->lastName, QString("Doe"));
    QCOMPARE(jdoe->employeeNumber, QString("2"));
    QVERIFY(CUserAdmin::VerifyPassword(jdoe->password, "Secret99"));
    QCOMPARE(jdoe->passwordValidUntil, QDate::currentDate().addDays(30));
    QCOMPARE(jdoe->flags, quint16(UserRecord::FlagActive | UserRecord::FlagUnlockAdmin | UserRecord::FlagDownload));

    // Selecting the account again shows no password, and editing another
    // field keeps the password and its days.
    f.SelectRow(0);
    f.SelectRow(1);
    QVERIFY(f.Widget<QLineEdit>("m_lineEditUserAdminPassword")->text().isEmpty());
    QVERIFY(!f.Widget<QLineEdit>("m_lineEditUserAdminPassword")->placeholderText().isEmpty());
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminLastName"), "Dupont");
    jdoe = f.StoredUser("jdoe");
    QCOMPARE(jdoe->lastName, QString("Dupont"));
    QVERIFY(CUserAdmin::VerifyPassword(jdoe->password, "Secret99"));
    QCOMPARE(jdoe->passwordValidUntil, QDate::currentDate().addDays(30));

    // "No" deactivates; the account can no longer log in.
    f.Widget<QAbstractButton>("m_radioButtonUserAdminActiveNo")->click();
    QVERIFY(!f.Widget<QAbstractButton>("m_radioButtonUserAdminActiveYes")->isChecked());
    QVERIFY(!f.StoredUser("jdoe")->HasFlag(UserRecord::FlagActive));
    QCOMPARE(f.Users().CheckLogin("jdoe", "Secret99"), -1);

    // Remove: the account moves to the removed rows; its name and number
    // stay taken.
    f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->click();
    QCOMPARE(f.Rows(), (QStringList{"admin", "jdoe-Disable"}));
    QCOMPARE(f.Users().m_removedUsers.size(), 1);
    QVERIFY(f.StoredUser("jdoe")->HasFlag(UserRecord::FlagRemoved));
    QCOMPARE(f.Users().FindUserByEmployeeNumber(2), 1);

    // A fresh placeholder removed leaves no trace.
    f.SelectRow(0);
    newButton->click();
    f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->click();
    QCOMPARE(f.Rows(), (QStringList{"admin", "jdoe-Disable"}));

    QCOMPARE(f.AuditMessages().mid(2),
             (QStringList{"Add new user", "User: New User Change user name: New User-->jdoe",
                          "User: jdoe Change first name: -->John", "User: jdoe Change last name: -->Doe",
                          "User: jdoe Change password: **** --> ****", "User: jdoe Change password duration: 30 days",
                          "User: jdoe Change download access level: Enable",
                          "User: jdoe Change last name: Doe-->Dupont", "User: jdoe Change active: No",
                          "Remove user: jdoe", "Add new user", "Remove user: New User"}));
}

void TestUsersTab::passwordStore_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("stored"); // the password that opens the account afterwards
    QTest::addColumn<QString>("shown");  // the box shown, empty for none

    QTest::newRow("pair stored") << "Newpass7" << "Newpass7" << "Newpass7" << "";
    QTest::newRow("pair differs") << "Newpass7" << "Newpass8" << "Secret99"
                                  << "Warning!\n\nPassword incorrect, please retry...";
    QTest::newRow("against the rule") << "newpass" << "newpass" << "Secret99"
                                      << "Password should have at least 6 characters, including minimum 1 digit "
                                         "and 1 capital letter.";
    QTest::newRow("confirmation only") << "" << "Newpass7" << "Secret99" << "";
}

void TestUsersTab::passwordStore()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    UsersTabFixture f;
    f.Open();
    MakeJdoe(f);
    const QStringList before = f.AuditMessages();
    QLineEdit *first = f.Widget<QLineEdit>("m_lineEditUserAdminPassword");
    QLineEdit *second = f.Widget<QLineEdit>("m_lineEditUserAdminPassword2");

    Type(first, password);
    Type(second, confirmation);

    QCOMPARE(f.prompts.Texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    const std::optional<UserRecord> jdoe = f.StoredUser("jdoe");
    QVERIFY(CUserAdmin::VerifyPassword(jdoe->password, stored));
    // A password the administrator gives is due at the user's next login.
    const bool changed = stored != "Secret99";
    QCOMPARE(jdoe->passwordValidUntil, QDate::currentDate().addDays(changed ? 0 : 30));
    QCOMPARE(f.Users().PasswordDue(f.Users().FindUserByName("jdoe")), changed);
    QCOMPARE(f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->value(), changed ? 0 : 30);
    const QStringList lines{"User: jdoe Change password: **** --> ****", "User: jdoe Change password duration: 0 days"};
    QCOMPARE(f.AuditMessages().mid(before.size()), changed ? lines : QStringList());
    // Stored or refused, a typed pair never stays in the fields.
    if (!password.isEmpty()) {
        QVERIFY(first->text().isEmpty());
        QVERIFY(second->text().isEmpty());
    }
}

void TestUsersTab::duePasswordAndOtherEdits()
{
    UsersTabFixture f;
    f.Open();
    MakeJdoe(f);
    QSpinBox *days = f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Newpass7");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Newpass7");
    QCOMPARE(days->value(), 0);

    // Other edits leave the password due; the days field given afterwards
    // gives it the days.
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminLastName"), "Dupont");
    QCOMPARE(f.StoredUser("jdoe")->passwordValidUntil, QDate::currentDate());
    days->setValue(10);
    QCOMPARE(f.StoredUser("jdoe")->passwordValidUntil, QDate::currentDate().addDays(10));
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "Jean");
    QCOMPARE(f.StoredUser("jdoe")->passwordValidUntil, QDate::currentDate().addDays(10));

    // The default account's password is the administrator's own: it keeps
    // its days.
    f.SelectRow(0);
    const QDate adminValidUntil = f.StoredUser("admin")->passwordValidUntil;
    QVERIFY(adminValidUntil > QDate::currentDate());
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Bossword2");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Bossword2");
    const std::optional<UserRecord> admin = f.StoredUser("admin");
    QVERIFY(CUserAdmin::VerifyPassword(admin->password, "Bossword2"));
    QCOMPARE(admin->passwordValidUntil, adminValidUntil);
    QVERIFY(!f.Users().PasswordDue(0));
}

void TestUsersTab::ruleBoxWhileAnotherUserIsShown()
{
    UsersTabFixture f;
    f.Open();
    MakeJdoe(f);
    const std::optional<UserRecord> admin = f.StoredUser("admin");
    // While the box about the password rule is open the tab comes to show
    // another account (a logout and the next login fill it anew): what was
    // typed for jdoe stays jdoe's, and the other account keeps its own.
    f.prompts.whileOpen = [&f] { f.SelectRow(0); };
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "newpass");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "newpass");
    QVERIFY(!f.prompts.whileOpen);
    const std::optional<UserRecord> jdoe = f.StoredUser("jdoe");
    QCOMPARE(jdoe->firstName, QStringLiteral("John"));
    QCOMPARE(jdoe->lastName, QStringLiteral("Doe"));
    QVERIFY(CUserAdmin::VerifyPassword(jdoe->password, "Secret99"));
    QCOMPARE(f.StoredUser("admin")->firstName, admin->firstName);
    QCOMPARE(f.StoredUser("admin")->password, admin->password);
}

void TestUsersTab::rights_data()
{
    QTest::addColumn<bool>("administrator"); // the account starts as an administrator, else with Download
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("shown");  // checked boxes afterwards: A V D C
    QTest::addColumn<quint16>("stored"); // rights in the file
    QTest::addColumn<QString>("line");

    QTest::newRow("only right unchecked") << false << "Download" << "D" << quint16(UserRecord::FlagDownload) << "";
    QTest::newRow("second right") << false << "Viewer" << "VD"
                                  << quint16(UserRecord::FlagViewer | UserRecord::FlagDownload)
                                  << "User: jdoe Change viewer access level: Enable";
    QTest::newRow("administrator made") << false << "Administrator" << "A"
                                        << quint16(UserRecord::FlagAdmin | UserRecord::FlagDownload)
                                        << "User: jdoe Change admin access level: Enable";
    QTest::newRow("download on an administrator") << true << "Download" << "D" << quint16(UserRecord::FlagDownload)
                                                  << "User: jdoe Change download access level: Enable";
    // The file keeps the rights the boxes showed when Administrator was
    // checked; the page shows an administrator's other rights clear.
    QTest::newRow("administrator kept") << true << "Administrator" << "A"
                                        << quint16(UserRecord::FlagAdmin | UserRecord::FlagDownload) << "";
}

void TestUsersTab::rights()
{
    QFETCH(bool, administrator);
    QFETCH(QString, box);
    QFETCH(QString, shown);
    QFETCH(quint16, stored);
    QFETCH(QString, line);
    UsersTabFixture f;
    f.Open();
    MakeJdoe(f);
    if (administrator)
        f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessAdmin")->click();
    const QStringList before = f.AuditMessages();

    const QList<std::pair<QString, QAbstractButton *>> boxes{
        {"A", f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessAdmin")},
        {"V", f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessViewer")},
        {"D", f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessDownload")},
        {"C", f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessConfigure")}};
    for (const auto &entry : boxes) {
        if (entry.second->text() == box)
            entry.second->click();
    }

    QString checked;
    for (const auto &entry : boxes)
        checked += entry.second->isChecked() ? entry.first : QString();
    QCOMPARE(checked, shown);
    constexpr quint16 kRights = 0x000F;
    QCOMPARE(quint16(f.StoredUser("jdoe")->flags & kRights), stored);
    QCOMPARE(f.AuditMessages().mid(before.size()), line.isEmpty() ? QStringList() : QStringList{line});
}

void TestUsersTab::userName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field"); // the field afterwards
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("line");

    QTest::newRow("new name") << "jane" << "jane" << "jane" << ""
                              << "User: jdoe Change user name: jdoe-->jane";
    QTest::newRow("own name") << "jdoe" << "jdoe" << "jdoe" << "" << "";
    QTest::newRow("empty") << "" << "jdoe" << "jdoe" << "" << "";
    QTest::newRow("an active account's") << "admin" << "" << "jdoe" << "" << "";
    QTest::newRow("a removed account's") << "gone" << "" << "jdoe" << "" << "";
    QTest::newRow("case differs") << "Admin" << "Admin" << "Admin" << ""
                                  << "User: jdoe Change user name: jdoe-->Admin";
    QTest::newRow("new-account text") << "My New User 2" << "jdoe" << "jdoe"
                                      << "Warning!\n\nA user name cannot contain \"New User\"." << "";
}

void TestUsersTab::userName()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, line);
    UsersTabFixture f;
    f.Open();
    // A removed account "gone", then a new one named jdoe.
    QPushButton *newButton = f.Widget<QPushButton>("m_pushButtonUserAdminNew");
    newButton->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "gone");
    f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->click();
    f.SelectRow(0);
    newButton->click();
    QLineEdit *name = f.Widget<QLineEdit>("m_lineEditUserAdminUserName");
    Type(name, "jdoe");
    const QStringList before = f.AuditMessages();
    f.prompts.messages.clear();

    Type(name, typed);

    QCOMPARE(name->text(), field);
    QCOMPARE(f.Users().m_activeUsers.at(1).userName, stored);
    QVERIFY(f.StoredUser(stored));
    QCOMPARE(f.Rows().at(1), stored);
    QCOMPARE(f.prompts.Texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    QCOMPARE(f.AuditMessages().mid(before.size()), line.isEmpty() ? QStringList() : QStringList{line});
}

void TestUsersTab::ownAccountAndLastAdministrator()
{
    UsersTabFixture f;
    f.Open();
    // A second administrator that cannot log in yet (no password) does not
    // count as one that keeps the program managed.
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "boss");
    f.SelectRow(0);

    for (const char *name : {"m_spinBoxUserAdminPassDuration", "m_checkBoxUserAdminAccessAdmin",
                             "m_checkBoxUserAdminAccessViewer", "m_radioButtonUserAdminActiveYes",
                             "m_radioButtonUserAdminActiveNo", "m_pushButtonUserAdminRemove"})
        QVERIFY2(!f.Widget<QWidget>(name)->isEnabled(), name);
    QVERIFY(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName")->isEnabled());
    const QByteArray fileBefore = f.folder.ReadFile(".VentraPlusUA/.ua.bin");
    const QStringList auditBefore = f.AuditMessages();

    // What the disabled widgets would do if reached anyway.
    f.Widget<QAbstractButton>("m_radioButtonUserAdminActiveNo")->setChecked(true);
    f.Page().ActiveClicked(false);
    f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessViewer")->setChecked(true);
    f.Page().RightClicked(UserRecord::FlagViewer, true);
    f.Page().RemoveClicked();

    QCOMPARE(f.prompts.Texts(), (QStringList{kLastAdminWarning, kLastAdminWarning}));
    QCOMPARE(f.folder.ReadFile(".VentraPlusUA/.ua.bin"), fileBefore);
    QCOMPARE(f.AuditMessages(), auditBefore);
    QVERIFY(f.Widget<QAbstractButton>("m_radioButtonUserAdminActiveYes")->isChecked());
    QVERIFY(f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessAdmin")->isChecked());
    QVERIFY(!f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessViewer")->isChecked());
    QCOMPARE(f.Users().m_activeUsers.size(), 2);

    // Another administrator may lose the right while this one keeps it.
    f.SelectRow(1);
    f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessViewer")->click();
    QVERIFY(!f.Users().m_activeUsers.at(1).HasFlag(UserRecord::FlagAdmin));
    QCOMPARE(f.prompts.messages.size(), 2);
}

void TestUsersTab::removingAnEarlierAccountKeepsTheLogin()
{
    UsersTabFixture f;
    f.Open();
    MakeJdoe(f);
    f.SelectRow(0);
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "boss");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Bossword1");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Bossword1");
    f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->setValue(10);

    // boss logs in next; the account is the third row.
    f.window.reset();
    f.prompts.login.logins = {CUserAdminPrompt::Credentials{"boss", "Bossword1"}};
    f.Open();
    QCOMPARE(f.Users().CurrentUserName(), QString("boss"));
    f.SelectRow(1);
    f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->click();

    QCOMPARE(f.Rows(), (QStringList{"admin", "boss", "jdoe-Disable"}));
    QCOMPARE(f.Users().currentUser(), 1);
    QCOMPARE(f.Users().CurrentUserName(), QString("boss"));
    QVERIFY(f.Users().CanAdminister());
    f.SelectRow(1);
    QVERIFY(!f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->isEnabled());
    QVERIFY(!f.Widget<QAbstractButton>("m_checkBoxUserAdminAccessAdmin")->isEnabled());
}

void TestUsersTab::timeOut_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("minutes");

    QTest::newRow("number") << "5" << 5;
    QTest::newRow("not a number") << "x" << 0;
}

void TestUsersTab::timeOut()
{
    QFETCH(QString, typed);
    QFETCH(int, minutes);
    UsersTabFixture f;
    f.Open();

    Type(f.Widget<QLineEdit>("m_lineEditUserAdminTimeOut"), typed);

    QCOMPARE(f.Users().logoutMinutes, minutes);
    QCOMPARE(f.Users().logoutCountdown, minutes * 60);
    QVERIFY(f.folder.ReadFile("kVox.ini").contains("USER_ADMIN_LOGOUT_TIME=" + QByteArray::number(minutes)));
    QCOMPARE(f.AuditMessages().last(), QString("Change time out: %1 min").arg(minutes));
    QVERIFY(f.prompts.messages.isEmpty());
}

void TestUsersTab::usersFileFailureToldOncePerStreak()
{
    UsersTabFixture f;
    f.Open();
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "jdoe");
    QVERIFY(f.prompts.messages.isEmpty());
    // The users file cannot be written: a folder has its name.
    const QString usersFile = f.folder.Path(".VentraPlusUA/.ua.bin");
    QVERIFY(QFile::remove(usersFile) && QDir().mkpath(usersFile));

    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "John");
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminLastName"), "Doe");

    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(f.prompts.messages.first().text.startsWith("Warning!\n\nThe users file"),
             qPrintable(f.prompts.messages.first().text));
    // The change holds in memory all the same.
    QCOMPARE(f.Users().m_activeUsers.at(1).lastName, QString("Doe"));

    // A write that works ends the streak; the next failure is told again.
    QVERIFY(QDir().rmdir(usersFile));
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "Jon");
    QCOMPARE(f.StoredUser("jdoe")->lastName, QString("Doe"));
    QVERIFY(QFile::remove(usersFile) && QDir().mkpath(usersFile));
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminFirstName"), "John");
    QCOMPARE(f.prompts.messages.size(), 2);
}

void TestUsersTab::employeeNumberWhileLoggerPageFills()
{
    UsersTabFixture f;
    f.Open();
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    Type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "jdoe");
    // A logger or data file being attached fills the Logger tab meanwhile.
    f.window->m_fillingPage = true;

    QComboBox *numbers = f.Widget<QComboBox>("m_comboBoxUserAdminEmployeeNb");
    numbers->setCurrentIndex(numbers->findText("7"));

    QCOMPARE(f.Users().m_activeUsers.at(1).employeeNumber, QString("7"));
    QCOMPARE(f.StoredUser("jdoe")->employeeNumber, QString("7"));
    f.window->m_fillingPage = false;
}

QTEST_MAIN(TestUsersTab)
#include "tst_userstab.moc"
