// The login procedure driven by a script, and the login and password change
// dialogs themselves.
#include "files/cfilestore.h"
#include "ui_cuseradminnewpass.h"
#include "ui_cuseradminpass.h"
#include "useradmin/cuseradmin.h"
#include "useradmin/cuseradmindialogprompt.h"
#include "useradmin/cuseradminnewpass.h"
#include "useradmin/cuseradminpass.h"
#include "useradmin/cuseradminprompt.h"
#include "support/fixturehashcost.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

const QDateTime kNow(QDate(2017, 12, 21), QTime(14, 3, 5), Qt::LocalTime);
const QString kCancel = QStringLiteral("<cancel>");

// Answers the login's questions from lists and records what it was shown.
class ScriptedPrompt : public CUserAdminPrompt {
public:
    QStringList logins;       // "user:password" or kCancel
    QStringList newPasswords; // the new password or kCancel
    QStringList shown;        // every question and message, in order

    std::optional<Credentials> AskLogin() override
    {
        shown << "login";
        const QString answer = logins.isEmpty() ? kCancel : logins.takeFirst();
        if (answer == kCancel)
            return std::nullopt;
        const int colon = answer.indexOf(':');
        return Credentials{answer.left(colon), answer.mid(colon + 1)};
    }
    std::optional<QString> AskNewPassword(const QString &userName, const QString &, const QString &) override
    {
        shown << "new password for " + userName;
        const QString answer = newPasswords.isEmpty() ? kCancel : newPasswords.takeFirst();
        if (answer == kCancel)
            return std::nullopt;
        return answer;
    }
    void ShowInformation(const QString &text) override { shown << "information: " + text; }
    void ShowWarning(const QString &text) override
    {
        shown << "warning: " + text.left(10);
        warnings << text;
    }
    QStringList warnings; // the whole texts of the warnings
};

UserRecord Account(const QString &userName, const QString &password, const QDate &validUntil)
{
    UserRecord r;
    r.userName = userName;
    r.firstName = "F";
    r.lastName = userName;
    r.password = FixtureHash(password);
    r.accountExpiry = kNow.addYears(1);
    r.passwordValidUntil = validUntil;
    r.flags = UserRecord::FlagActive | UserRecord::FlagViewer;
    return r;
}

struct Fixture {
    QTemporaryDir dir;
    CFileStore store{nullptr};
    std::unique_ptr<CUserAdmin> admin = Open();

    std::unique_ptr<CUserAdmin> Open()
    {
        return std::make_unique<CUserAdmin>(nullptr, &store, dir.path(), [] { return kNow; });
    }
    // The messages of today's audit trail, without their headings.
    QStringList AuditMessages() const
    {
        QStringList messages;
        const QStringList lines = admin->ReadAudit(kNow.date()).split("\r\n");
        for (int i = 1; i < lines.size(); i += 3)
            messages << lines.at(i);
        return messages;
    }
};

// The windows CUserAdminDialogPrompt opens.
enum class PromptWindow { NewPassword, Information, Warning };

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void scriptedLogin_data();
    void scriptedLogin();
    void firstLoginOfDefaultAccount();
    void passwordChangeNotSavedIsTold();
    void loginDialog();
    void dialogPromptRunsTheRealDialogs();
    void promptWindowsBelongToTheWindow_data();
    void promptWindowsBelongToTheWindow();
    void newPasswordDialog_data();
    void newPasswordDialog();
    void newPasswordDialogOldTextWrongAgain();
};

void TestLogin::scriptedLogin_data()
{
    QTest::addColumn<QStringList>("logins");
    QTest::addColumn<QStringList>("newPasswords");
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("audit");
    const QString notice = "warning: Warning!\n\n";
    const QString change = " Change password: **** --> ****";
    QTest::newRow("forced first change") << QStringList{"admin:"} << QStringList{"Admin12"} << 0
                                         << QStringList{notice, "login", "new password for admin"}
                                         << QStringList{"User: admin" + change, "Login"};
    QTest::newRow("due password") << QStringList{"due:Secret1"} << QStringList{"Newpas5"} << 1
                                  << QStringList{notice, "login", "new password for due"}
                                  << QStringList{"User: due" + change, "Login"};
    QTest::newRow("password not due") << QStringList{"fresh:Fresh12"} << QStringList() << 2
                                      << QStringList{notice, "login"} << QStringList{"Login"};
    QTest::newRow("cancel") << QStringList{kCancel} << QStringList() << -1 << QStringList{notice, "login"}
                            << QStringList();
    QTest::newRow("wrong logins then cancel")
        << QStringList{"due:wrong", "nobody:Secret1", "admin:x", "Fresh:Fresh12", kCancel} << QStringList() << -1
        << QStringList{notice, "login", "login", "login", "login", "login"} << QStringList();
    QTest::newRow("change cancelled, login again")
        << QStringList{"due:Secret1", "fresh:Fresh12"} << QStringList{kCancel} << 2
        << QStringList{notice, "login", "new password for due", "login"} << QStringList{"Login"};
    QTest::newRow("new password against the rule")
        << QStringList{"due:Secret1", kCancel} << QStringList{"weakpass"} << -1
        << QStringList{notice, "login", "new password for due",
                       "information: Password should have at least 6 characters, including minimum 1 digit and 1 "
                       "capital letter.",
                       "login"}
        << QStringList();
}

void TestLogin::scriptedLogin()
{
    QFETCH(QStringList, logins);
    QFETCH(QStringList, newPasswords);
    QFETCH(int, user);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, audit);
    Fixture f;
    f.admin->m_activeUsers << Account("due", "Secret1", kNow.date()) << Account("fresh", "Fresh12", kNow.date().addDays(1));
    ScriptedPrompt prompt;
    prompt.logins = logins;
    prompt.newPasswords = newPasswords;

    QCOMPARE(f.admin->Login(prompt), user != -1);
    QCOMPARE(prompt.shown, shown);
    QCOMPARE(f.admin->currentUser(), user);
    QCOMPARE(f.AuditMessages(), audit);
    if (user != -1)
        QCOMPARE(f.admin->logoutCountdown, 180);
    // A refused or cancelled change leaves the account as it was.
    const UserRecord &due = f.admin->m_activeUsers.at(1);
    const bool changed = audit.contains("User: due Change password: **** --> ****");
    QCOMPARE(CUserAdmin::VerifyPassword(due.password, "Secret1"), !changed);
    QCOMPARE(due.passwordValidUntil, changed ? kNow.date().addDays(365) : kNow.date());
}

void TestLogin::firstLoginOfDefaultAccount()
{
    Fixture f;
    ScriptedPrompt prompt;
    prompt.logins = QStringList{"admin:"};
    prompt.newPasswords = QStringList{"Admin12"};
    QVERIFY(f.admin->Login(prompt));
    // The change is written before anybody is logged in; "Login" names the
    // account (whose names are empty).
    QCOMPARE(f.admin->ReadAudit(kNow.date()),
             QString("21/12/17 14:03:05 - User: \r\nUser: admin Change password: **** --> ****\r\n\r\n"
                     "21/12/17 14:03:05 - User:  \r\nLogin\r\n\r\n"));

    // The next start: the notice is gone, the empty password no longer
    // opens the account and the new one is not due.
    f.admin = f.Open();
    QVERIFY(f.admin->startupNotice.isEmpty());
    const UserRecord &admin = f.admin->m_activeUsers.at(0);
    QVERIFY(admin.previousPassword.isEmpty());
    QCOMPARE(admin.passwordValidUntil, kNow.date().addDays(365));
    ScriptedPrompt again;
    again.logins = QStringList{"admin:", "admin:Admin12"};
    QVERIFY(f.admin->Login(again));
    QCOMPARE(again.shown, (QStringList{"login", "login"}));
    QCOMPARE(f.admin->currentUser(), 0);
    QVERIFY(f.admin->CanAdminister());
}

void TestLogin::passwordChangeNotSavedIsTold()
{
    Fixture f;
    // The users file can no longer be replaced: a folder stands in its way.
    const QString usersFile = f.admin->m_usersFile;
    QVERIFY(QFile::remove(usersFile));
    QVERIFY(QDir().mkdir(usersFile));
    ScriptedPrompt prompt;
    prompt.logins = QStringList{"admin:"};
    prompt.newPasswords = QStringList{"Admin12"};
    QVERIFY(f.admin->Login(prompt));
    QCOMPARE(prompt.warnings.size(), 2); // the start notice, then the change
    QVERIFY2(prompt.warnings.last().startsWith("Warning!\n\nThe new password was not saved.")
                 && prompt.warnings.last().contains(usersFile),
             qPrintable(prompt.warnings.last()));
    // It holds for this session.
    QCOMPARE(f.admin->CheckLogin("admin", "Admin12"), 0);
}

void TestLogin::loginDialog()
{
    CUserAdminPass dialog;
    QCOMPARE(dialog.windowTitle(), QString("VentraPlus 1.16.59"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.m_ui->m_lineEditPassword->echoMode(), QLineEdit::Password);

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.m_ui->m_lineEditPassword, QString(40, 'p'));
    QCOMPARE(dialog.m_ui->m_lineEditPassword->text().size(), 32);
    dialog.m_ui->m_lineEditPassword->clear();
    dialog.m_ui->m_lineEditUserName->setFocus();
    QTest::keyClicks(dialog.m_ui->m_lineEditUserName, "jdoe");
    QTest::keyClick(dialog.m_ui->m_lineEditUserName, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.m_userName, QString("jdoe"));
    QVERIFY(dialog.m_password.isEmpty());

    CUserAdminPass closed;
    closed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&closed));
    closed.close();
    QCOMPARE(closed.result(), int(QDialog::Rejected));
}

void TestLogin::dialogPromptRunsTheRealDialogs()
{
    QWidget window;
    CUserAdminDialogPrompt prompt(&window);
    // Types into whichever dialog is open, as a user would.
    auto typeInto = [](const QString &user, const QString &password, bool cancel) {
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<CUserAdminPass *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (cancel) {
                dialog->reject();
                return;
            }
            // Focus moves between the fields only in the active window.
            QApplication::setActiveWindow(dialog);
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            dialog->m_ui->m_lineEditUserName->setFocus();
            QTest::keyClicks(dialog->m_ui->m_lineEditUserName, user);
            dialog->m_ui->m_lineEditPassword->setFocus();
            QTest::keyClicks(dialog->m_ui->m_lineEditPassword, password);
            QTest::keyClick(dialog->m_ui->m_lineEditPassword, Qt::Key_Return);
        });
    };
    typeInto("jdoe", "Secret1", false);
    const std::optional<CUserAdminPrompt::Credentials> typed = prompt.AskLogin();
    QVERIFY(typed);
    QCOMPARE(typed->userName, QString("jdoe"));
    QCOMPARE(typed->password, QString("Secret1"));
    typeInto(QString(), QString(), true);
    QVERIFY(!prompt.AskLogin());

    QTimer::singleShot(0, [&window] {
        auto *dialog = qobject_cast<CUserAdminNewPass *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        dialog->m_ui->m_lineEditNewPassword->setText("Newpas5");
        dialog->m_ui->m_lineEditNewPassword_2->setText("Newpas5");
        dialog->m_ui->m_buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(prompt.AskNewPassword("admin", QString(), QString()), std::optional<QString>("Newpas5"));
}

// The password change and the boxes of the login stand over the window they
// belong to, also before that window was ever shown (the first login): a
// window manager keeps a window's transients in front of it. One row per
// window.
void TestLogin::promptWindowsBelongToTheWindow_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("new password") << int(PromptWindow::NewPassword);
    QTest::newRow("information") << int(PromptWindow::Information);
    QTest::newRow("warning") << int(PromptWindow::Warning);
}

void TestLogin::promptWindowsBelongToTheWindow()
{
    QFETCH(int, which);
    QWidget window;
    CUserAdminDialogPrompt prompt(&window);
    const QWindow *transientParent = nullptr;
    QTimer::singleShot(0, [&transientParent] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog && dialog->windowHandle());
        transientParent = dialog->windowHandle()->transientParent();
        dialog->reject();
    });
    switch (PromptWindow(which)) {
    case PromptWindow::NewPassword:
        QVERIFY(!prompt.AskNewPassword("admin", QString(), QString()));
        break;
    case PromptWindow::Information:
        prompt.ShowInformation("Made");
        break;
    case PromptWindow::Warning:
        prompt.ShowWarning("Not made");
        break;
    }
    QVERIFY(window.windowHandle());
    QCOMPARE(transientParent, window.windowHandle());
}

void TestLogin::newPasswordDialog_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<bool>("newEnabled");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("result");
    QTest::newRow("old password wrong") << "Cur123" << "" << "Cur12" << "New123" << "New123" << false << false << 0
                                        << "New123";
    QTest::newRow("all right") << "Cur123" << "Prev12" << "Cur123" << "New123" << "New123" << true << true << 0
                               << "New123";
    QTest::newRow("same as current") << "Cur123" << "Prev12" << "Cur123" << "Cur123" << "Cur123" << true << false
                                     << 0 << "Cur123";
    QTest::newRow("same as previous") << "Cur123" << "Prev12" << "Cur123" << "Prev12" << "Prev12" << true << false
                                      << 1 << "Prev12";
    QTest::newRow("previous, old wrong") << "Cur123" << "Prev12" << "x" << "Prev12" << "Prev12" << false << false
                                         << 1 << "Prev12";
    QTest::newRow("new texts differ") << "Cur123" << "" << "Cur123" << "New123" << "New124" << true << false << 0
                                      << "";
    QTest::newRow("no current password") << "" << "" << "" << "New123" << "New123" << true << true << 0 << "New123";
    QTest::newRow("case matters") << "Cur123" << "" << "cur123" << "New123" << "New123" << false << false << 0
                                  << "New123";
}

void TestLogin::newPasswordDialog()
{
    QFETCH(QString, current);
    QFETCH(QString, previous);
    QFETCH(QString, oldText);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(bool, newEnabled);
    QFETCH(bool, okEnabled);
    QFETCH(int, warnings);
    QFETCH(QString, result);
    QWidget window;
    CUserAdminNewPass dialog(&window, "jdoe", FixtureHash(current), FixtureHash(previous));
    int warned = 0;
    dialog.m_showWarning = [&warned](const QString &text) {
        QCOMPARE(text, QString("Warning!\n\nThe new password has to be different from the two previews ones."));
        ++warned;
    };
    Ui::CUserAdminNewPass &ui = *dialog.m_ui;
    QCOMPARE(dialog.windowTitle(), QString("VentraPlus 1.16.59"));
    QCOMPARE(ui.m_lineEditUserName->text(), QString("jdoe"));
    QVERIFY(ui.m_lineEditUserName->isReadOnly());
    // Before anything is typed only an empty current password opens the
    // new fields; OK is always off.
    QCOMPARE(ui.m_lineEditNewPassword->isEnabled(), current.isEmpty());
    QVERIFY(!ui.m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled());

    ui.m_lineEditOldPassword->setText(oldText);
    ui.m_lineEditNewPassword->setText(new1);
    ui.m_lineEditNewPassword_2->setText(new2);
    QCOMPARE(ui.m_lineEditNewPassword->isEnabled(), newEnabled);
    QCOMPARE(ui.m_lineEditNewPassword_2->isEnabled(), newEnabled);
    QCOMPARE(ui.m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled(), okEnabled);
    QCOMPARE(warned, warnings);
    QCOMPARE(dialog.m_newPassword, result);
}

void TestLogin::newPasswordDialogOldTextWrongAgain()
{
    QWidget window;
    CUserAdminNewPass dialog(&window, "jdoe", FixtureHash("Cur123"), QString());
    Ui::CUserAdminNewPass &ui = *dialog.m_ui;
    ui.m_lineEditOldPassword->setText("Cur123");
    ui.m_lineEditNewPassword->setText("New123");
    ui.m_lineEditNewPassword_2->setText("New123");
    QVERIFY(ui.m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    ui.m_lineEditOldPassword->setText("Cur1234");
    QVERIFY(!ui.m_lineEditNewPassword->isEnabled());
    QVERIFY(!ui.m_buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(ui.m_lineEditNewPassword->text(), QString("New123"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
