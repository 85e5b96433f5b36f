// The users tab on the window's form with a fake host: no login dialog, no
// controller, no timers.
#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"
#include "useradmin/userstab.h"
#include "useradmin/userstabhost.h"

#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kMac = QStringLiteral("52:54:00:12:34:56");

struct FakeHost : UsersTabHost {
    QStringList boxes;
    QString folder;
    bool settingsWritten = true;
    int ended = 0;

    void ShowBox(QMessageBox::Icon, const QString &text) override { boxes << text; }
    QString ChooseFolder(const QString &) override { return folder; }
    bool WriteSettings() override { return settingsWritten; }
    QString SettingsPath() const override { return QStringLiteral("/settings/kVox.ini"); }
    QString HostMac() override { return kMac; }
    void EndProgram() override { ++ended; }
};

// The default administrator logged in, a second account "clerk" on the
// second row, the tab filled as the window fills it.
struct Page {
    QTemporaryDir home;
    CFileStore store{nullptr};
    CUserAdmin users{nullptr, &store, home.path()};
    FakeHost host;
    QMainWindow window;
    Ui::MainWindow form;
    std::unique_ptr<UsersTab> tab;

    Page()
    {
        users.SetCurrentUser(0);
        form.setupUi(&window);
        tab = std::make_unique<UsersTab>(form, users, host);
        tab->FillUserList();
        tab->ShowSelectedUser();
        form.m_pushButtonUserAdminNew->click();
        form.m_lineEditUserAdminUserName->setText(QStringLiteral("clerk"));
        emit form.m_lineEditUserAdminUserName->editingFinished();
    }
    QString Trail() const { return users.ReadAudit(QDate::currentDate()); }
};

} // namespace

class TestUsersPage : public QObject {
    Q_OBJECT
private slots:
    void fillStoresNothing();
    void userDataCommands_data();
    void userDataCommands();
    void timeOutNotWritten();
};

void TestUsersPage::fillStoresNothing()
{
    Page p;
    QCOMPARE(p.users.m_activeUsers.at(1).userName, QString("clerk"));
    p.form.m_spinBoxUserAdminPassDuration->setValue(7);
    const QString trail = p.Trail();
    const QDate validUntil = p.users.m_activeUsers.at(1).passwordValidUntil;

    // Showing the administrator's row writes every field, the spin box too.
    p.form.m_listWidgetUserAdminList->setCurrentRow(0);
    p.form.m_listWidgetUserAdminList->setCurrentRow(1);

    QCOMPARE(p.form.m_spinBoxUserAdminPassDuration->value(), 7);
    QCOMPARE(p.users.m_activeUsers.at(1).passwordValidUntil, validUntil);
    QCOMPARE(p.Trail(), trail);
    QVERIFY(p.host.boxes.isEmpty());

    // Once shown, a change is the user's again.
    p.form.m_spinBoxUserAdminPassDuration->setValue(9);
    QCOMPARE(p.users.m_activeUsers.at(1).passwordValidUntil, QDate::currentDate().addDays(9));
    QVERIFY(p.Trail().contains("User: clerk Change password duration: 9 days"));
}

void TestUsersPage::userDataCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("backupFirst");
    QTest::addColumn<int>("ended");

    QTest::newRow("backup cancelled") << "m_actionBackup" << false << QString() << false << 0;
    QTest::newRow("backup") << "m_actionBackup" << true << "Backup done.\n%1\nSuccess" << false << 0;
    QTest::newRow("restore cancelled") << "m_actionRestore" << false << QString() << true << 0;
    QTest::newRow("restore of no backup") << "m_actionRestore" << true << "Restore Failed.\nError" << false << 0;
    // The accounts in memory are the old ones: the program must end.
    QTest::newRow("restore") << "m_actionRestore" << true << "Restore done.\n%1\nSuccess\nRestart the Application..."
                             << true << 1;
}

void TestUsersPage::userDataCommands()
{
    QFETCH(QString, action);
    QFETCH(bool, chosen);
    QFETCH(QString, box);
    QFETCH(bool, backupFirst);
    QFETCH(int, ended);
    Page p;
    QTemporaryDir target;
    if (backupFirst)
        QVERIFY(p.users.Backup(target.path()));
    if (chosen)
        p.host.folder = target.path();

    p.window.findChild<QAction *>(action)->trigger();

    // The restored trail is the backup's copy, without the restore line.
    const QString line = action == "m_actionBackup" ? "Backup Audit Trail: (MAC:" : "Restore Audit Trail: (MAC:";
    QCOMPARE(p.Trail().contains(line + kMac + ")"), ended == 0);
    QCOMPARE(p.host.boxes, box.isEmpty() ? QStringList() : QStringList{box.contains("%1") ? box.arg(target.path()) : box});
    QCOMPARE(p.host.ended, ended);
}

void TestUsersPage::timeOutNotWritten()
{
    Page p;
    p.host.settingsWritten = false;
    p.form.m_lineEditUserAdminTimeOut->setText(QStringLiteral("12"));

    emit p.form.m_lineEditUserAdminTimeOut->editingFinished();

    QCOMPARE(p.users.logoutMinutes, 12);
    QCOMPARE(p.host.boxes, QStringList{"Warning!\n\nThe settings could not be written to /settings/kVox.ini."});
    QVERIFY(p.Trail().contains("Change time out: 12 min"));
}

QTEST_MAIN(TestUsersPage)
#include "tst_userspage.moc"
