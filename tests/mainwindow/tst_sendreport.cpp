// Help > Send Report as the operator meets it: the main loop opens the
// dialog once through the window's prompts, and the report goes through the
// report account of "kVoxAdmin.ini" to a loopback SMTP server with implicit
// TLS and AUTH, with the current logger's data file as the program writes
// it; an account missing from the administrator settings is told once.

#include "mainwindow/timerfixture.h"

#include "mainwindow/reportsend.h"
#include "reports/creport.h"
#include "support/smtpserver.h"
#include "views/ctable.h"

#include <QtTest>

#include <QTemporaryDir>

using reportsend::AdminFile;
using reportsend::kPassword;
using reportsend::kTyped;
using reportsend::kUser;
using reportsend::TypeAndSend;

class TestSendReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { qunsetenv("TMPDIR"); }
    void sendsFromTheHelpMenu();
    void accountMissing_data();
    void accountMissing();

private:
    // A window with a downloaded logger on its first row, selected and
    // shown, and a private temporary folder in TMPDIR.
    static int Prepare(timerfixture::TimerFixture &f, const QByteArray &adminFile, const QString &temp);

    QTemporaryDir m_dir;
    QStringList m_tls;
};

void TestSendReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tls = SmtpServer::TrustedTls(m_dir.path(), kUser, kPassword);
    QVERIFY(!m_tls.isEmpty());
}

int TestSendReport::Prepare(timerfixture::TimerFixture &f, const QByteArray &adminFile, const QString &temp)
{
    f.folder.WriteFile(QStringLiteral("kVoxAdmin.ini"), adminFile);
    f.Start(QByteArray(), f.DataFolder());
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));
    const int row = f.AddLogger([](LoggerRecord &record) { record.description = QStringLiteral("Cold room"); });
    f.Select(row);
    f.FinishDownload(row);
    f.Tick();
    return row;
}

void TestSendReport::sendsFromTheHelpMenu()
{
    SmtpServer server(m_dir.filePath(QStringLiteral("server")), m_tls);
    QVERIFY(server.port() != 0);
    timerfixture::TimerFixture f;
    const QString temp = m_dir.filePath(QStringLiteral("tmp"));
    const int row = Prepare(f, AdminFile(QStringLiteral("localhost"), server.port()), temp);
    int nestedDialogs = -1;
    f.prompts.onDialog = [&](QDialog &dialog) {
        // The dialog's box runs nested ticks: the request is already taken.
        f.Tick();
        nestedDialogs = f.prompts.dialogs.size();
        return TypeAndSend(dialog);
    };

    f.window->on_m_actionSend_Report_triggered();
    QVERIFY(f.prompts.dialogs.isEmpty());
    f.Tick();
    f.Tick();

    QCOMPARE(f.prompts.dialogs, QStringList{QStringLiteral("CReport")});
    QCOMPARE(nestedDialogs, 1);
    QCOMPARE(f.prompts.Texts(), QStringList{QString::fromLatin1(CReport::kSentText)});
    QCOMPARE(f.prompts.messages.first().title, QStringLiteral("VentraPlus 1.16.59"));

    const QJsonObject mail = server.record(1);
    QCOMPARE(mail.value("mail_from").toString(), kUser);
    QCOMPARE(mail.value("rcpt_tos").toArray(), QJsonArray({"desk@vp.test"}));
    QCOMPARE(mail.value("headers").toObject().value("Reply-To").toString(),
             QStringLiteral("Anna Frost <anna@frost.test>"));
    QStringList names;
    for (const QJsonValue &part : mail.value("parts").toArray())
        names << part.toObject().value("filename").toString();
    QCOMPARE(names, QStringList({"", "plot.jpg", "program.jpg", "SN-77.wlg"}));
    // The text and the summary of the selected logger.
    CMainApp &app = *f.window->App();
    const QString body = CReport::Body(kTyped, app.table->SummaryRows(app.selectedLoggers, true));
    QVERIFY(body.contains(QStringLiteral("SN-77")));
    QCOMPARE(QString::fromUtf8(server.part(mail, 0)), body);
    for (int picture = 1; picture <= 2; ++picture)
        QVERIFY(!QImage::fromData(server.part(mail, picture)).isNull());
    // The data file as the program writes it alone.
    QTemporaryDir alone(m_dir.filePath(QStringLiteral("alone-XXXXXX")));
    QFile written(f.window->WriteAttachment(row, QStringLiteral("wlg"), alone.path()));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(server.part(mail, 3), written.readAll());
    QVERIFY(!server.exists(QStringLiteral("2.json")));
    QVERIFY(QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void TestSendReport::accountMissing_data()
{
    QTest::addColumn<QByteArray>("adminFile");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no report keys") << QByteArray("[SETTINGS]\r\n")
                                    << "incomplete: no mail server, account, password, recipient.";
    QTest::newRow("empty host") << AdminFile(QString(), 465) << "incomplete: no mail server.";
}

void TestSendReport::accountMissing()
{
    QFETCH(QByteArray, adminFile);
    QFETCH(QString, reason);
    timerfixture::TimerFixture f;
    Prepare(f, adminFile, f.folder.Path(QStringLiteral("tmp")));
    f.prompts.onDialog = TypeAndSend;

    f.window->on_m_actionSend_Report_triggered();
    f.Tick();

    QCOMPARE(f.prompts.dialogs.size(), 1);
    QCOMPARE(f.prompts.Texts(), QStringList{QString::fromLatin1(CReport::kFailedText)
                                            + QStringLiteral("The report mail account of the administrator "
                                                             "settings is ")
                                            + reason});
}

QTEST_MAIN(TestSendReport)
#include "tst_sendreport.moc"
