// The users tab's audit trail view, the operator's message and the graph
// comment lines, and the backup and restore commands with the host's
// network identity in their audit lines.

#include "userstabfixture.h"
#include "support/fixturehashcost.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

const QString kMac = QStringLiteral("52:54:00:12:34:56");

NetworkInterfaces::Entry Interface(bool running, const QString &mac, const QStringList &addresses)
{
    NetworkInterfaces::Entry entry;
    entry.running = running;
    entry.hardwareAddress = mac;
    entry.addresses = addresses;
    return entry;
}

} // namespace

Q_DECLARE_METATYPE(NetworkInterfaces::Entry)

class TestAuditTrailView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFixtureHashCost(); }
    void messageLimit_data();
    void messageLimit();
    void messageButtonAndTodaysTrail();
    void trailOfADate();
    void commentLines();
    void identityLines_data();
    void identityLines();
    void backupAndRestore();
    void restoreRefused();
};

void TestAuditTrailView::messageLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor"); // where the paste goes; -1 sets the whole text by code
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    const QString a500(500, QLatin1Char('a'));
    const QString b100(100, QLatin1Char('b'));
    QTest::newRow("paste at the end") << "" << 0 << QString(600, QLatin1Char('x')) << QString(512, QLatin1Char('x'));
    QTest::newRow("paste into the middle")
        << a500 << 250 << b100 << QString(250, QLatin1Char('a')) + QString(12, QLatin1Char('b')) + QString(250, QLatin1Char('a'));
    QTest::newRow("exactly the limit") << a500 << 500 << QString(12, QLatin1Char('b'))
                                       << a500 + QString(12, QLatin1Char('b'));
    QTest::newRow("set by code") << "" << -1 << a500 + b100 << a500 + QString(12, QLatin1Char('b'));
    // A character outside the basic plane is two code units; the cut never
    // leaves half of one.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    QTest::newRow("pair at the limit") << QString(511, QLatin1Char('a')) << 511 << clef + "b"
                                       << QString(511, QLatin1Char('a'));
}

void TestAuditTrailView::messageLimit()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    UsersTabFixture f;
    f.Open();
    QPlainTextEdit *edit = f.Widget<QPlainTextEdit>("m_plainTextEditUserAdminMessage");

    if (cursor < 0) {
        edit->setPlainText(pasted);
    } else {
        edit->setPlainText(before);
        QTextCursor at = edit->textCursor();
        at.setPosition(cursor);
        edit->setTextCursor(at);
        edit->insertPlainText(pasted);
    }

    QCOMPARE(edit->toPlainText(), kept);
    QVERIFY(f.Widget<QPushButton>("m_pushButtonUserAdminAddAuditMessage")->isEnabled());
}

void TestAuditTrailView::messageButtonAndTodaysTrail()
{
    UsersTabFixture f;
    f.Open();
    QPlainTextEdit *edit = f.Widget<QPlainTextEdit>("m_plainTextEditUserAdminMessage");
    QPushButton *add = f.Widget<QPushButton>("m_pushButtonUserAdminAddAuditMessage");
    QDateEdit *date = f.Widget<QDateEdit>("m_dateEditUserAdminDate");
    QPlainTextEdit *view = f.Widget<QPlainTextEdit>("m_plainTextEditUserAdminAudit");
    QVERIFY(!add->isEnabled());

    QTest::keyClicks(edit, "T");
    QVERIFY(add->isEnabled());
    edit->insertPlainText("ruck 4\nat dock");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    date->setDate(yesterday);
    QVERIFY(view->toPlainText().isEmpty());

    add->click();

    // The line break cannot make a second entry of the message.
    QCOMPARE(f.AuditMessages().last(), QString("Message: Truck 4 at dock"));
    QVERIFY(edit->toPlainText().isEmpty());
    QVERIFY(!add->isEnabled());
    QCOMPARE(date->date(), yesterday);
    QCOMPARE(view->toPlainText(), f.TodaysTrail());
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
}

void TestAuditTrailView::trailOfADate()
{
    UsersTabFixture f;
    const QDate earlier(2024, 3, 9);
    QDir().mkpath(f.folder.Path(".VentraPlusUA"));
    const QByteArray entry = "09/03/24 10:00:00 - User: Ann Lee\nLogin\n\n";
    f.folder.WriteFile(".VentraPlusUA/.VentraPlusAudit-240309.txt", entry);
    f.Open();
    QDateEdit *date = f.Widget<QDateEdit>("m_dateEditUserAdminDate");
    QPlainTextEdit *view = f.Widget<QPlainTextEdit>("m_plainTextEditUserAdminAudit");
    QVERIFY(view->toPlainText().endsWith("Login\n\n"));

    date->setDate(earlier);
    QCOMPARE(view->toPlainText(), QString::fromUtf8(entry));
    date->setDate(earlier.addDays(1));
    QVERIFY(view->toPlainText().isEmpty());
    date->setDate(QDate::currentDate());
    QVERIFY(view->toPlainText().endsWith("Login\n\n"));
}

void TestAuditTrailView::commentLines()
{
    UsersTabFixture f;
    f.Open();
    QLineEdit *comment = f.Widget<QLineEdit>("m_lineEditComment");
    comment->setText("Cold chain ok");

    // The graph page is disabled without a record; the field's signal is
    // what leaving it gives.
    emit comment->editingFinished();
    emit comment->editingFinished();

    QCOMPARE(f.AuditMessages().mid(2), (QStringList{"Comment: Cold chain ok", "Comment: Cold chain ok"}));
}

void TestAuditTrailView::identityLines_data()
{
    QTest::addColumn<QList<NetworkInterfaces::Entry>>("interfaces");
    QTest::addColumn<QString>("line");

    QTest::newRow("down, zero and IPv6-only skipped")
        << QList<NetworkInterfaces::Entry>{Interface(false, "52:54:00:AA:AA:AA", {"10.0.0.2"}),
                                           Interface(true, "00:00:00:00:00:00", {"10.0.0.3"}),
                                           Interface(true, "52:54:00:BB:BB:BB", {"fe80::1"}),
                                           Interface(true, kMac, {"fe80::2", "192.168.1.20"})}
        << "Backup Audit Trail: (MAC:" + kMac + ")";
    QTest::newRow("empty address comes first") << QList<NetworkInterfaces::Entry>{
        Interface(true, QString(), {"127.0.0.1"}), Interface(true, kMac, {"192.168.1.20"})}
                                               << "Backup Audit Trail: (MAC:)";
    QTest::newRow("none") << QList<NetworkInterfaces::Entry>{} << "Backup Audit Trail: (MAC:)";
}

void TestAuditTrailView::identityLines()
{
    QFETCH(QList<NetworkInterfaces::Entry>, interfaces);
    QFETCH(QString, line);
    UsersTabFixture f;
    f.interfaces = interfaces;
    f.Open();

    // Cancelled: only the line stays.
    f.window->findChild<QAction *>("m_actionBackup")->trigger();

    QCOMPARE(f.AuditMessages().last(), line);
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(f.prompts.fileQuestions.size(), 1);
    QCOMPARE(f.prompts.fileQuestions.first().caption, QString("VentraPlus Backup Destination Path"));
    QCOMPARE(f.Widget<QPlainTextEdit>("m_plainTextEditUserAdminAudit")->toPlainText(), f.TodaysTrail());

    // No interface now: the identity chosen before is kept.
    f.interfaces.clear();
    f.window->findChild<QAction *>("m_actionRestore")->trigger();
    QCOMPARE(f.AuditMessages().last(), QString(line).replace("Backup", "Restore"));
    QCOMPARE(f.prompts.fileQuestions.last().caption, QString("VentraPlus Restore Path"));
}

void TestAuditTrailView::backupAndRestore()
{
    UsersTabFixture f;
    f.interfaces = {Interface(true, kMac, {"192.168.1.20"})};
    f.Open();
    // An account that the restore brings back.
    f.Widget<QPushButton>("m_pushButtonUserAdminNew")->click();
    auto type = [](QLineEdit *field, const QString &text) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    type(f.Widget<QLineEdit>("m_lineEditUserAdminUserName"), "jdoe");
    type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword"), "Secret99");
    type(f.Widget<QLineEdit>("m_lineEditUserAdminPassword2"), "Secret99");
    f.Widget<QSpinBox>("m_spinBoxUserAdminPassDuration")->setValue(20);
    QTemporaryDir backup;
    f.prompts.directoryAnswer = backup.path();

    f.window->findChild<QAction *>("m_actionBackup")->trigger();

    QCOMPARE(f.prompts.Texts(), QStringList{"Backup done.\n" + backup.path() + "\nSuccess"});
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Information);
    QCOMPARE(f.AuditMessages().last(), "Backup Audit Trail: (MAC:" + kMac + ")");
    QVERIFY(QFileInfo::exists(backup.filePath("ua.bin")));
    QVERIFY(QFileInfo::exists(backup.filePath("check.txt")));

    // jdoe removed after the backup; the restore brings the account back.
    f.SelectRow(1);
    f.Widget<QPushButton>("m_pushButtonUserAdminRemove")->click();
    QVERIFY(f.StoredUser("jdoe")->HasFlag(UserRecord::FlagRemoved));
    f.prompts.messages.clear();

    f.window->findChild<QAction *>("m_actionRestore")->trigger();

    QCOMPARE(f.prompts.Texts(),
             QStringList{"Restore done.\n" + backup.path() + "\nSuccess\nRestart the Application..."});
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.StoredUser("jdoe"));
    QVERIFY(!f.StoredUser("jdoe")->HasFlag(UserRecord::FlagRemoved));
    // The restore line went into today's file before it was replaced by the
    // backup's copy, which ends with the backup line.
    QCOMPARE(f.AuditMessages().last(), "Backup Audit Trail: (MAC:" + kMac + ")");

    // The next start logs in with the restored account.
    f.window.reset();
    f.prompts.login.logins = {CUserAdminPrompt::Credentials{"jdoe", "Secret99"}};
    f.Open();
    QVERIFY(!f.window->LoginCancelled());
    QCOMPARE(f.Users().CurrentUserName(), QString("jdoe"));
}

void TestAuditTrailView::restoreRefused()
{
    UsersTabFixture f;
    f.Open();
    QTemporaryDir notABackup;
    QFile stray(notABackup.filePath("ua.bin"));
    QVERIFY(stray.open(QIODevice::WriteOnly));
    stray.write("not the users file");
    stray.close();
    f.prompts.directoryAnswer = notABackup.path();
    const QByteArray users = f.folder.ReadFile(".VentraPlusUA/.ua.bin");

    f.window->findChild<QAction *>("m_actionRestore")->trigger();

    QCOMPARE(f.prompts.Texts(), QStringList{"Restore Failed.\nError"});
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Warning);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.folder.ReadFile(".VentraPlusUA/.ua.bin"), users);
}

QTEST_MAIN(TestAuditTrailView)
#include "tst_audittrailview.moc"
