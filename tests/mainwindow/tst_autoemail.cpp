// The automatic e-mail of a downloaded logger against a loopback SMTP server
// with implicit TLS and AUTH: the attachments the settings choose, each the
// same as the program writes it alone, made in a private folder that is gone
// afterwards; a refused login or a dropped connection told once; the sent
// mark given to the record the mail was of, and to no later one.

#include "mainwindow/timerfixture.h"

#include "reports/csendemail.h"
#include "support/smtpserver.h"

#include <QtTest>

#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kUser = QStringLiteral("mailer");
const QString kPassword = QStringLiteral("Pa55word");
const QString kFailed = QStringLiteral("EMail send Failed...     Error\n");
// Pages are compared drawn at this resolution, below the header (this
// share of the page, in percent).
constexpr int kPageDpi = 30;
constexpr int kHeaderPart = 10;

// A PDF as poppler reads it: its text, with the time the report was printed
// replaced (two reports of one record made a second apart differ only
// there), what pdftotext complained of, and its pages drawn small.
struct PdfRead {
    QByteArray text;
    QByteArray errors;
    QList<QImage> pages;
};

PdfRead ReadPdf(const QByteArray &pdf, const QString &folder)
{
    const QString path = folder + QStringLiteral("/probe.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    PdfRead read;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    pdftotext.waitForFinished(LoopbackServer::kProcessWaitMs);
    static const QRegularExpression printedAt(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\S+$"),
                                              QRegularExpression::MultilineOption);
    read.text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                    .replace(printedAt, QStringLiteral("<printed>"))
                    .toUtf8();
    read.errors = pdftotext.readAllStandardError();
    QProcess pdftoppm;
    const QString prefix = folder + QStringLiteral("/page");
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kPageDpi),
                                               QStringLiteral("-gray"), QStringLiteral("-png"), path, prefix});
    pdftoppm.waitForFinished(LoopbackServer::kProcessWaitMs);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        QImage page(folder + QLatin1Char('/') + name);
        QFile::remove(folder + QLatin1Char('/') + name);
        // The header's print time is left out.
        QPainter(&page).fillRect(0, 0, page.width(), page.height() * kHeaderPart / 100, Qt::white);
        read.pages << page;
    }
    return read;
}

// What the jobs left in the temporary folder of the run.
QStringList Left(const QString &temp)
{
    QStringList left;
    QDirIterator it(temp, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next();
    return left;
}

QStringList Names(const QJsonObject &record)
{
    QStringList names;
    for (const QJsonValue &part : record.value(QStringLiteral("parts")).toArray())
        names << part.toObject().value(QStringLiteral("filename")).toString();
    return names;
}

} // namespace

class TestAutoEmail : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { qunsetenv("TMPDIR"); }
    void attachments_data();
    void attachments();
    void attachmentsOfTheJobsOwnRecord();
    void attachedPdfIsTheSavedOne();
    void failureToldOnce_data();
    void failureToldOnce();
    void failureOfTheLastUserNotTold_data();
    void failureOfTheLastUserNotTold();
    void sentMarkOnItsRecord_data();
    void sentMarkOnItsRecord();
    void queuedMailGoesForItsOwnLogger_data();
    void queuedMailGoesForItsOwnLogger();
    void lockedPagePressLeavesTheMail_data();
    void lockedPagePressLeavesTheMail();

private:
    struct Run {
        timerfixture::TimerFixture f;
        QString temp;
        int row = -1;
    };
    // A window whose settings mail to the server with the attachment bits,
    // a downloaded logger on its first row, and the private temporary
    // folder of the run in TMPDIR.
    void Prepare(Run &run, int port, int bits, const QString &password);
    // Starts the job and ticks until it has ended and been reported.
    static bool MailAndWait(Run &run);
    // Ticks until the job under way has ended and been reported.
    static bool MailEnded(CMainApp &app);

    QTemporaryDir m_dir;
    QStringList m_tls;
    int m_runs = 0;
};

void TestAutoEmail::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tls = SmtpServer::TrustedTls(m_dir.path(), kUser, kPassword);
    QVERIFY(!m_tls.isEmpty());
}

void TestAutoEmail::Prepare(Run &run, int port, int bits, const QString &password)
{
    run.f.Start(QStringLiteral("SMTP_SERVER_ADDRESS=localhost\r\nSMTP_SERVER_PORT=%1\r\nSMTP_USER_NAME=%2\r\n"
                               "SMTP_PASSWORD=%3\r\nSMTP_SENDER_NAME=Logger desk\r\n"
                               "SMTP_SENDER_EMAIL=desk@example.com\r\nSMTP_RECIPIENT_NAME=Anna\r\n"
                               "SMTP_RECIPIENT_EMAIL=anna@example.com\r\nSMTP_SUBJECT=Readings\r\n"
                               "SMTP_ATACHED_FILES=%4\r\n")
                    .arg(port)
                    .arg(kUser, password)
                    .arg(bits)
                    .toUtf8(),
                run.f.DataFolder());
    // Set once the window stands: only what comes after it lands there.
    run.temp = run.f.folder.Path(QStringLiteral("tmp"));
    QDir().mkpath(run.temp);
    qputenv("TMPDIR", QFile::encodeName(run.temp));
    run.row = run.f.AddLogger([](LoggerRecord &record) { record.description = QStringLiteral("Cold room"); });
    run.f.Select(run.row);
    run.f.FinishDownload(run.row);
    run.f.Tick();
}

bool TestAutoEmail::MailAndWait(Run &run)
{
    CMainApp &app = *run.f.window->App();
    app.StartEmailJob(run.row);
    return MailEnded(app);
}

bool TestAutoEmail::MailEnded(CMainApp &app)
{
    return QTest::qWaitFor(
        [&app] {
            app.Timer();
            return app.emailJob == nullptr;
        },
        LoopbackServer::kProcessWaitMs * 3);
}

void TestAutoEmail::attachments_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("none") << 0 << QStringList{};
    QTest::newRow("data file") << 0x01 << QStringList{"SN-77.wlg"};
    QTest::newRow("all five") << 0x1F << QStringList{"SN-77.wlg", "SN-77.txt", "SN-77.csv", "SN-77.pdf", "SN-77.jpg"};
}

void TestAutoEmail::attachments()
{
    QFETCH(int, bits);
    QFETCH(QStringList, files);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), bits, kPassword);
    // Files of the operator under the attachments' names stay as they are.
    run.f.folder.WriteFile(QStringLiteral("SN-77.wlg"), "operator's own");
    run.f.folder.WriteFile(QStringLiteral("data/SN-77.wlg"), "operator's own");

    QVERIFY(MailAndWait(run));

    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
    QVERIFY(run.f.Record(run.row).emailSent);
    QVERIFY(!run.f.Record(run.row).saved);
    const QJsonObject mail = server.record(1);
    QCOMPARE(Names(mail), QStringList{QString()} + files);
    QCOMPARE(server.part(mail, 0), QByteArray("Serial:     SN-77\r\nDescription:Cold room\r\n"));
    QCOMPARE(mail.value("mail_from").toString(), QString("desk@example.com"));
    QVERIFY(!server.exists(QStringLiteral("2.json")));

    // Each attachment as the program writes it alone (the PDF carries its
    // moment of writing, so its text is compared).
    QTemporaryDir alone(m_dir.filePath(QStringLiteral("alone-XXXXXX")));
    for (int i = 0; i < files.size(); ++i) {
        const QString type = QFileInfo(files.at(i)).suffix();
        const QString path = run.f.window->WriteAttachment(run.row, type, alone.path());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(type));
        const QByteArray written = file.readAll();
        QVERIFY(!written.isEmpty());
        if (type == QLatin1String("pdf"))
            QCOMPARE(ReadPdf(server.part(mail, i + 1), alone.path()).text, ReadPdf(written, alone.path()).text);
        else
            QVERIFY2(server.part(mail, i + 1) == written, qPrintable(type));
    }
    QVERIFY2(Left(run.temp).isEmpty(), qPrintable(Left(run.temp).join('|')));
    QCOMPARE(run.f.folder.ReadFile(QStringLiteral("SN-77.wlg")), QByteArray("operator's own"));
    QCOMPARE(run.f.folder.ReadFile(QStringLiteral("data/SN-77.wlg")), QByteArray("operator's own"));
}

void TestAutoEmail::attachmentsOfTheJobsOwnRecord()
{
    const QStringList types{"txt", "csv", "pdf", "jpg"};
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x1E, kPassword);
    // Each attachment of the logger while the window shows it.
    QTemporaryDir shown(m_dir.filePath(QStringLiteral("shown-XXXXXX")));
    QList<QByteArray> expected;
    for (const QString &type : types) {
        QFile file(run.f.window->WriteAttachment(run.row, type, shown.path()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(type));
        expected << file.readAll();
    }

    // Another logger with other readings is shown while the first one's
    // mail is under way.
    const int other = run.f.AddLogger([](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-88"); });
    run.f.FinishDownload(other);
    {
        CMainApp &app = *run.f.window->App();
        const auto locked = app.loggers.Lock();
        for (int i = 0; i < timerfixture::kWords.size(); ++i)
            (*locked)[other].readings.samples[size_t(i)] = qint16(timerfixture::kWords.at(i) + 100);
    }
    run.f.Select(other);
    run.f.Tick();
    QCOMPARE(run.f.window->CurrentLoggerRow(), other);

    QVERIFY(MailAndWait(run));

    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
    const QJsonObject mail = server.record(1);
    QCOMPARE(Names(mail), (QStringList{QString(), "SN-77.txt", "SN-77.csv", "SN-77.pdf", "SN-77.jpg"}));
    QCOMPARE(server.part(mail, 0), QByteArray("Serial:     SN-77\r\nDescription:Cold room\r\n"));
    for (int i = 0; i < types.size(); ++i) {
        if (types.at(i) == QLatin1String("pdf"))
            QCOMPARE(ReadPdf(server.part(mail, i + 1), shown.path()).text, ReadPdf(expected.at(i), shown.path()).text);
        else
            QVERIFY2(server.part(mail, i + 1) == expected.at(i), qPrintable(types.at(i)));
    }
}

void TestAutoEmail::attachedPdfIsTheSavedOne()
{
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x08, kPassword);
    // The window as the operator has it, and a download that runs every
    // step after it: the saved PDF, then the mail.
    run.f.window->show();
    CMainApp &app = *run.f.window->App();
    // The measuring range the graph and the histogram span.
    app.loggers.Edit(run.row, [](LoggerRecord &record) {
        record.rangeMin = -40;
        record.rangeMax = 85;
    });
    app.settings.autoDownload = 1;
    app.settings.autoPdf = 1;
    app.settings.smtpServerAuto = 1;
    QVERIFY(QTest::qWaitFor(
        [&] {
            run.f.Tick();
            return run.f.Record(run.row).autoDownloadRequested;
        },
        LoopbackServer::kProcessWaitMs));
    run.f.FinishDownload(run.row);
    QVERIFY(QTest::qWaitFor(
        [&] {
            run.f.Tick();
            return app.emailJob != nullptr;
        },
        LoopbackServer::kProcessWaitMs));
    QVERIFY(MailEnded(app));
    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));

    const QByteArray saved = run.f.folder.ReadFile(QStringLiteral("data/SN-77.pdf"));
    const QJsonObject mail = server.record(1);
    QCOMPARE(Names(mail), (QStringList{QString(), "SN-77.pdf"}));
    const QByteArray attached = server.part(mail, 1);
    QVERIFY(!saved.isEmpty());
    QTemporaryDir probe(m_dir.filePath(QStringLiteral("probe-XXXXXX")));
    const PdfRead savedRead = ReadPdf(saved, probe.path());
    const PdfRead attachedRead = ReadPdf(attached, probe.path());
    QVERIFY2(attachedRead.errors.isEmpty(), attachedRead.errors.constData());
    QVERIFY2(savedRead.errors.isEmpty(), savedRead.errors.constData());
    QCOMPARE(attachedRead.text, savedRead.text);
    QCOMPARE(attachedRead.pages.size(), savedRead.pages.size());
    for (int page = 0; page < savedRead.pages.size(); ++page)
        QVERIFY2(attachedRead.pages.at(page) == savedRead.pages.at(page), qPrintable(QString::number(page + 1)));
}

void TestAutoEmail::failureToldOnce_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("reason");

    QTest::newRow("login refused") << "wrong" << false << "refused the login";
    QTest::newRow("connection dropped") << kPassword << true << "stopped answering";
}

void TestAutoEmail::failureToldOnce()
{
    QFETCH(QString, password);
    QFETCH(bool, drop);
    QFETCH(QString, reason);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)),
                      m_tls + (drop ? QStringList{QStringLiteral("--drop-at-data")} : QStringList()));
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x01, password);
    const LoggerRecord before = run.f.Record(run.row);

    QVERIFY(MailAndWait(run));
    run.f.window->App()->Timer();

    QCOMPARE(run.f.prompts.messages.size(), 1);
    const QString text = run.f.prompts.messages.first().text;
    QVERIFY2(text.startsWith(kFailed) && text.contains(reason), qPrintable(text));
    const LoggerRecord after = run.f.Record(run.row);
    QVERIFY(!after.emailSent);
    QCOMPARE(after.saved, before.saved);
    QCOMPARE(after.filePath, before.filePath);
    QVERIFY(!server.exists(QStringLiteral("1.json")));
    QVERIFY2(Left(run.temp).isEmpty(), qPrintable(Left(run.temp).join('|')));
}

void TestAutoEmail::failureOfTheLastUserNotTold_data()
{
    // The mail failed while a box of the window was open, its own box
    // waiting behind it, or it was still under way at the logout.
    QTest::addColumn<bool>("endedBehindABox");
    QTest::newRow("failed, its box waiting") << true;
    QTest::newRow("still under way") << false;
}

// The mail of the user who logged out fails: the next user is not told.
void TestAutoEmail::failureOfTheLastUserNotTold()
{
    QFETCH(bool, endedBehindABox);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x01, QStringLiteral("wrong"));
    MainWindow &window = *run.f.window;
    CMainApp &app = *window.App();
    app.StartEmailJob(run.row);
    const auto logOut = [&run, &window] {
        run.f.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("Secret12")};
        window.on_m_actionLogout_triggered();
        window.Timer100ms();
    };
    if (endedBehindABox) {
        run.f.prompts.whileOpen = [&] {
            QVERIFY(QTest::qWaitFor(
                [&app] {
                    app.Timer();
                    return app.emailJob->state == CSendEmail::kStateIdle;
                },
                LoopbackServer::kProcessWaitMs * 3));
            logOut();
        };
        window.Warn(QStringLiteral("A box the user has not closed yet."));
    } else {
        logOut();
    }
    QVERIFY(app.LoggedIn());
    QVERIFY(MailEnded(app));
    app.Timer();
    QVERIFY2(run.f.prompts.Texts().filter(kFailed).isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
}

void TestAutoEmail::sentMarkOnItsRecord_data()
{
    // What happens to the record while its mail is under way.
    QTest::addColumn<bool>("replaced");
    // Saved as another file: still the record the mail was of.
    QTest::newRow("saved as") << false;
    // Unplugged, and the same logger plugged in again on its port: a record
    // of its own, whose readings were not mailed.
    QTest::newRow("plugged in again") << true;
}

void TestAutoEmail::sentMarkOnItsRecord()
{
    QFETCH(bool, replaced);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x01, kPassword);
    CMainApp &app = *run.f.window->App();
    app.StartEmailJob(run.row);
    QVERIFY(QTest::qWaitFor([&app] { return app.emailJob && app.emailJob->state == CSendEmail::kStateSend; },
                            LoopbackServer::kProcessWaitMs));

    const QString port = run.f.Record(run.row).portName;
    if (replaced) {
        run.f.Unplug(port);
        run.f.AddLogger([](LoggerRecord &) {}, port);
    } else {
        run.f.prompts.saveAnswer = QDir(run.f.DataFolder()).filePath(QStringLiteral("renamed.wlg"));
        run.f.window->on_m_actionSaveAs_triggered();
        QCOMPARE(run.f.Record(run.row).filePath, run.f.prompts.saveAnswer);
    }
    QVERIFY(MailEnded(app));

    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
    QVERIFY(server.exists(QStringLiteral("1.json")));
    QCOMPARE(app.loggers.Count(), 1);
    QCOMPARE(run.f.Record(0).portName, port);
    QCOMPARE(run.f.Record(0).emailSent, !replaced);
}

void TestAutoEmail::queuedMailGoesForItsOwnLogger_data()
{
    // What happens while the mail of SN-77 is under way and that of SN-99
    // waits behind it, SN-88 listed between them.
    QTest::addColumn<QString>("change");
    // The serial number the second mail is of; none when it is dropped.
    QTest::addColumn<QString>("mailed");
    // SN-88 unplugged: SN-99 moves up a row and is still the one mailed.
    QTest::newRow("a logger before it unplugged") << "unplug SN-88" << "SN-99";
    // SN-99 unplugged: its mail is dropped.
    QTest::newRow("its logger unplugged") << "unplug SN-99" << "";
    // SN-99's row holds another logger (swapped in place): that one's
    // readings were never asked to be mailed.
    QTest::newRow("another logger in its row") << "swap SN-99" << "";
}

void TestAutoEmail::queuedMailGoesForItsOwnLogger()
{
    QFETCH(QString, change);
    QFETCH(QString, mailed);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0, kPassword);
    const auto withSerial = [](const char *serial) {
        return [serial](LoggerRecord &record) {
            record.serialNumber = QString::fromLatin1(serial);
            RecordBuilder::Recorded(record);
        };
    };
    const int middle = run.f.AddLogger(withSerial("SN-88"));
    const int queued = run.f.AddLogger(withSerial("SN-99"));
    CMainApp &app = *run.f.window->App();
    app.StartEmailJob(run.row);
    app.StartEmailJob(queued);
    QCOMPARE(app.PendingEmailJobs(), 1);

    if (change.startsWith(QLatin1String("unplug"))) {
        run.f.Unplug(run.f.Record(change.endsWith(QLatin1String("88")) ? middle : queued).portName);
    } else {
        // Another logger put into SN-99's cradle answers on its port.
        run.f.ReadConfiguration(queued, "SN-55");
    }
    QCOMPARE(app.PendingEmailJobs(), mailed.isEmpty() ? 0 : 1);
    QVERIFY(MailEnded(app));

    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
    QVERIFY(server.part(server.record(1), 0).startsWith("Serial:     SN-77\r\n"));
    if (mailed.isEmpty()) {
        QVERIFY(!server.exists(QStringLiteral("2.json")));
    } else {
        QVERIFY(server.part(server.record(2), 0).startsWith("Serial:     " + mailed.toLatin1() + "\r\n"));
        QVERIFY(!server.exists(QStringLiteral("3.json")));
    }
    QCOMPARE(app.PendingEmailJobs(), 0);
}

void TestAutoEmail::lockedPagePressLeavesTheMail_data()
{
    QTest::addColumn<bool>("tripsUsedUp");
    QTest::newRow("question answered Cancel") << false;
    QTest::newRow("refused: the logger's trips used up") << true;
}

void TestAutoEmail::lockedPagePressLeavesTheMail()
{
    QFETCH(bool, tripsUsedUp);
    SmtpServer server(m_dir.filePath(QStringLiteral("run%1").arg(++m_runs)), m_tls);
    QVERIFY(server.port() != 0);
    Run run;
    Prepare(run, server.port(), 0x01, kPassword);
    MainWindow &window = *run.f.window;
    if (tripsUsedUp)
        window.App()->loggers.Edit(run.row, [](LoggerRecord &record) { record.tripCount = record.maxTrips; });
    QTemporaryDir before(m_dir.filePath(QStringLiteral("before-XXXXXX")));
    QFile dataFile(window.WriteAttachment(run.row, QStringLiteral("wlg"), before.path()));
    QVERIFY(dataFile.open(QIODevice::ReadOnly));

    // Production: the page locked, the next logger's description typed, and
    // Program pressed, which programs nothing.
    window.m_pageLocked = true;
    auto *description = window.findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerDescription"));
    description->setText(QStringLiteral("Truck 7 #12"));
    run.f.prompts.answers = {tripsUsedUp ? QMessageBox::Ok : QMessageBox::Cancel};
    const QStringList frames = run.f.Frames(run.row);
    run.f.prompts.messages.clear();
    window.on_m_actionProgram_triggered();
    QCOMPARE(run.f.Frames(run.row), frames);
    // The question, and the refusal when there is one.
    QCOMPARE(run.f.prompts.messages.size(), tripsUsedUp ? 2 : 1);
    window.m_pageLocked = false;
    run.f.prompts.messages.clear();

    QVERIFY(MailAndWait(run));
    QVERIFY2(run.f.prompts.messages.isEmpty(), qPrintable(run.f.prompts.Texts().join('|')));
    const QJsonObject mail = server.record(1);
    QCOMPARE(server.part(mail, 0), QByteArray("Serial:     SN-77\r\nDescription:Cold room\r\n"));
    QCOMPARE(Names(mail), (QStringList{QString(), "SN-77.wlg"}));
    QCOMPARE(server.part(mail, 1), dataFile.readAll());
}

QTEST_MAIN(TestAutoEmail)
#include "tst_autoemail.moc"
