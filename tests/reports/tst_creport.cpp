// The send-report dialog: when Send may be pressed, the message text, and
// sends to a loopback SMTP server with implicit TLS and AUTH: the typed
// address only in Reply-To, the two pictures and the data file attached, a
// failure told once and never as sent, and no file left behind.

#include "reports/creport.h"

#include "reports/smtp/smtpclient.h"

#include "support/smtpserver.h"
#include "support/stallingserver.h"

#include <QtTest>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(QVector<SummaryRow>)

namespace {

const QString kUser = QStringLiteral("reports@vp.test");
const QString kPassword = QStringLiteral("Shipped-1");
const QString kFailed = QString::fromLatin1(CReport::kFailedText);
const QByteArray kDataFile("wlg bytes\0\x01\x02", 12);

SummaryRow Row(const QString &label, const QStringList &values)
{
    SummaryRow row;
    row.label = label;
    row.values = values;
    return row;
}

// What the dialog's sources did and showed.
struct Desk {
    bool graphSaved = true;
    bool hasRecord = true;
    bool dataWritten = true;
    QStringList outcomes;

    CReport::Sources Sources()
    {
        CReport::Sources sources;
        sources.summary = [] {
            return QVector<SummaryRow>{Row(QStringLiteral("Serial"), {QStringLiteral("SN-77")})};
        };
        sources.graphPicture = [this](const QString &path) { return graphSaved && Picture(Qt::red).save(path); };
        sources.windowPicture = [](const QString &path) { return Picture(Qt::blue).save(path); };
        sources.dataFile = [this](const QString &folder) -> std::optional<QString> {
            if (!hasRecord)
                return std::nullopt;
            const QString path = folder + QStringLiteral("/SN-77.wlg");
            QFile file(path);
            if (!dataWritten || !file.open(QIODevice::WriteOnly) || file.write(kDataFile) != kDataFile.size())
                return QString();
            return path;
        };
        sources.showOutcome = [this](const QString &text) { outcomes << text; };
        return sources;
    }
    static QImage Picture(Qt::GlobalColor colour)
    {
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }
};

CReport::Account AccountFor(int port)
{
    CReport::Account account;
    account.host = QStringLiteral("localhost");
    account.port = port;
    account.user = kUser;
    account.password = kPassword;
    account.recipientName = QStringLiteral("Report desk");
    account.recipientEmail = QStringLiteral("desk@vp.test");
    return account;
}

template <typename T> T *Child(const CReport &report, const char *name)
{
    return report.findChild<T *>(QLatin1String(name));
}

void Type(CReport &report, const QString &name, const QString &company, const QString &email, const QString &comment)
{
    Child<QLineEdit>(report, "m_lineEditName")->setText(name);
    Child<QLineEdit>(report, "m_lineEditCompany")->setText(company);
    Child<QLineEdit>(report, "m_lineEditEmail")->setText(email);
    Child<QTextEdit>(report, "m_textEditComment")->setPlainText(comment);
}

QPushButton *SendButton(const CReport &report)
{
    return Child<QPushButton>(report, "m_pushButtonSend");
}

// A dialog for the server at the port, filled in so that Send may be
// pressed.
std::unique_ptr<CReport> ReadyToSend(int port, Desk &desk)
{
    auto report = std::make_unique<CReport>(AccountFor(port), desk.Sources());
    Type(*report, QStringLiteral("Anna"), QStringLiteral("Frost AG"), QStringLiteral("anna@frost.test"),
         QStringLiteral("Help"));
    return report;
}

// Ticks the dialog until the send has ended (the exchange ends on a thread
// of its own); false when it did not end.
bool TickToEnd(CReport &report)
{
    return QTest::qWaitFor(
        [&report] {
            report.Timer();
            return report.State() == CReport::kStateIdle;
        },
        LoopbackServer::kProcessWaitMs);
}

// Presses Send and ticks the dialog until the send has ended.
bool SendAndTick(CReport &report)
{
    SendButton(report)->click();
    return TickToEnd(report);
}

// What a send left in the temporary folder.
QStringList Left(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QStringList Field(const QJsonObject &record, const char *key)
{
    QStringList values;
    for (const QJsonValue &part : record.value(QStringLiteral("parts")).toArray())
        values << part.toObject().value(QLatin1String(key)).toString();
    return values;
}

} // namespace

class TestCReport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { qunsetenv("TMPDIR"); }
    void form();
    void sendButton_data();
    void sendButton();
    void body_data();
    void body();
    void mailbox_data();
    void mailbox();
    void sends_data();
    void sends();
    void failureToldOnce_data();
    void failureToldOnce();
    void stallingServerLeavesWindowRunning();
    void closingWhileConnectingEndsTheSend();

private:
    QString ServerFolder() { return m_dir.filePath(QStringLiteral("server%1").arg(++m_servers)); }

    QTemporaryDir m_dir;
    QStringList m_tls;
    QString m_temp;
    int m_servers = 0;
};

void TestCReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tls = SmtpServer::TrustedTls(m_dir.path(), kUser, kPassword);
    QVERIFY(!m_tls.isEmpty());
    // A certificate for the right host that nobody trusts.
    QVERIFY(SmtpServer::MakeCertificate(m_dir.path(), QStringLiteral("stranger"), QStringLiteral("localhost")));
}

void TestCReport::init()
{
    // The private temporary folder of each test: what a send leaves shows
    // there.
    m_temp = m_dir.filePath(QStringLiteral("tmp-%1").arg(QTest::currentTestFunction())
                            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-'));
    QVERIFY(QDir().mkpath(m_temp));
    qputenv("TMPDIR", QFile::encodeName(m_temp));
}

void TestCReport::form()
{
    Desk desk;
    CReport report(AccountFor(1), desk.Sources());
    QCOMPARE(report.objectName(), QStringLiteral("CReport"));
    QCOMPARE(report.windowTitle(), QStringLiteral("Send Report... VentraPlus 1.16.59"));
    // A window of its own with a close button only.
    QVERIFY(report.parentWidget() == nullptr);
    QCOMPARE(report.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                     | Qt::WindowContextHelpButtonHint),
             Qt::WindowFlags());
    const QStringList labels{Child<QLabel>(report, "label")->text(), Child<QLabel>(report, "label_2")->text(),
                             Child<QLabel>(report, "label_4")->text(), Child<QLabel>(report, "label_3")->text()};
    QCOMPARE(labels, QStringList({"Name", "Company", "EMail", "Comment"}));
    QCOMPARE(SendButton(report)->text(), QStringLiteral("Send Report"));
    QCOMPARE(Child<QProgressBar>(report, "m_progressBar")->value(), 0);
    // Empty fields: nothing to send yet.
    QVERIFY(!SendButton(report)->isEnabled());
    QCOMPARE(report.State(), CReport::kStateIdle);
}

void TestCReport::sendButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("all filled") << "Anna" << "Frost AG" << "anna@frost.test" << "Logger stops" << true;
    QTest::newRow("no name") << "" << "Frost AG" << "anna@frost.test" << "Logger stops" << false;
    QTest::newRow("no company") << "Anna" << "" << "anna@frost.test" << "Logger stops" << false;
    QTest::newRow("no comment") << "Anna" << "Frost AG" << "anna@frost.test" << "" << false;
    QTest::newRow("e-mail without @") << "Anna" << "Frost AG" << "anna.frost.test" << "Logger stops" << false;
    QTest::newRow("@ alone") << "Anna" << "Frost AG" << "@" << "Logger stops" << true;
    QTest::newRow("blanks count") << " " << " " << " @ " << " " << true;
}

void TestCReport::sendButton()
{
    QFETCH(QString, name);
    QFETCH(QString, company);
    QFETCH(QString, email);
    QFETCH(QString, comment);
    QFETCH(bool, enabled);
    Desk desk;
    CReport report(AccountFor(1), desk.Sources());
    Type(report, name, company, email, comment);
    QCOMPARE(SendButton(report)->isEnabled(), enabled);
}

void TestCReport::body_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QVector<SummaryRow>>("summary");
    QTest::addColumn<QString>("tail");

    const QString label33(33, QLatin1Char('L'));
    const QString label34(34, QLatin1Char('L'));
    QTest::newRow("no summary") << "Hello" << QVector<SummaryRow>{} << "Hello\r\n\r\n";
    QTest::newRow("comment lines as typed") << "one\ntwo" << QVector<SummaryRow>{} << "one\ntwo\r\n\r\n";
    QTest::newRow("label padded to the value column")
        << "c" << QVector<SummaryRow>{Row("Serial", {"SN-77", "SN-78"})}
        << "c\r\n\r\nSerial                            SN-77\r\n";
    QTest::newRow("33 characters: one blank")
        << "c" << QVector<SummaryRow>{Row(label33, {"v"})} << "c\r\n\r\n" + label33 + " v\r\n";
    QTest::newRow("34 characters: no blank")
        << "c" << QVector<SummaryRow>{Row(label34, {"v"})} << "c\r\n\r\n" + label34 + "v\r\n";
    QTest::newRow("row without a value")
        << "c" << QVector<SummaryRow>{Row("Mean", {})} << "c\r\n\r\nMean" + QString(30, QLatin1Char(' ')) + "\r\n";
}

void TestCReport::body()
{
    QFETCH(QString, comment);
    QFETCH(QVector<SummaryRow>, summary);
    QFETCH(QString, tail);
    const CReport::Entries entries{"Anna", "Frost AG", "anna@frost.test", comment};
    QCOMPARE(CReport::Body(entries, summary),
             "Name:     Anna\r\nCompany: Frost AG\r\nEMail:   anna@frost.test\r\n" + tail);
}

void TestCReport::mailbox_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("mailbox");

    QTest::newRow("plain") << "anna.frost@frost.test" << true;
    QTest::newRow("plus and dash") << "a+logs@cold-chain.test" << true;
    QTest::newRow("@ alone") << "@" << false;
    QTest::newRow("no domain") << "anna@" << false;
    QTest::newRow("two @") << "anna@x@frost.test" << false;
    QTest::newRow("blank") << "anna @frost.test" << false;
    QTest::newRow("second mailbox") << "anna@frost.test,eve@evil.test" << false;
    QTest::newRow("angle brackets") << "Anna <anna@frost.test>" << false;
    QTest::newRow("header line") << "anna@frost.test\r\nBcc: eve@evil.test" << false;
    QTest::newRow("not ASCII") << QString::fromUtf8("j\xc3\xbcrgen@frost.test") << false;
}

void TestCReport::mailbox()
{
    QFETCH(QString, address);
    QFETCH(bool, mailbox);
    QCOMPARE(CReport::IsMailbox(address), mailbox);
}

void TestCReport::sends_data()
{
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("with a current logger") << true << QStringList{"", "plot.jpg", "program.jpg", "SN-77.wlg"};
    QTest::newRow("without") << false << QStringList{"", "plot.jpg", "program.jpg"};
}

void TestCReport::sends()
{
    QFETCH(bool, hasRecord);
    QFETCH(QStringList, files);
    SmtpServer server(ServerFolder(), m_tls);
    QVERIFY(server.port() != 0);
    Desk desk;
    desk.hasRecord = hasRecord;
    CReport report(AccountFor(server.port()), desk.Sources());
    const QString comment = QString::fromUtf8("Die Anzeige bleibt stehen.\nSeit Montag, bei \xe2\x88\x92" "20 \xc2\xb0" "C.");
    Type(report, QStringLiteral("Anna Frost"), QStringLiteral("Frost AG"), QStringLiteral("anna@frost.test"),
         comment);

    // Send is held from the first step to the end: a click meanwhile starts
    // no second send.
    SendButton(report)->click();
    report.Timer();
    QCOMPARE(report.State(), int(CReport::kStateBody));
    QVERIFY(!SendButton(report)->isEnabled());
    SendButton(report)->click();
    report.on_m_pushButtonSend_clicked();
    QCOMPARE(report.State(), int(CReport::kStateBody));
    report.Timer();
    report.Timer();
    report.Timer();
    QCOMPARE(report.State(), int(CReport::kStateSend));
    QVERIFY(TickToEnd(report));
    // A second send in the same dialog composes a message of its own.
    QVERIFY(SendAndTick(report));

    QCOMPARE(desk.outcomes, QStringList({CReport::kSentText, CReport::kSentText}));
    QVERIFY(report.Sent());
    QCOMPARE(Child<QProgressBar>(report, "m_progressBar")->value(), 100);
    QVERIFY(SendButton(report)->isEnabled());
    QVERIFY(!server.exists(QStringLiteral("3.json")));
    const QString body = QStringLiteral("Name:     Anna Frost\r\nCompany: Frost AG\r\nEMail:   anna@frost.test\r\n")
                         + QString(comment).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))
                         + QStringLiteral("\r\n\r\nSerial                            SN-77\r\n");
    for (int message = 1; message <= 2; ++message) {
        const QJsonObject mail = server.record(message);
        QVERIFY2(!mail.isEmpty(), qPrintable(QString::number(message)));
        // The account sends; the typed address gets the replies.
        QCOMPARE(mail.value("mail_from").toString(), kUser);
        QCOMPARE(mail.value("rcpt_tos").toArray(), QJsonArray({"desk@vp.test"}));
        const QJsonObject addresses = mail.value("addresses").toObject();
        QCOMPARE(addresses.value("From").toArray(), QJsonArray({QJsonArray({"Anna Frost", kUser})}));
        QCOMPARE(addresses.value("To").toArray(), QJsonArray({QJsonArray({"Report desk", "desk@vp.test"})}));
        QVERIFY(!addresses.contains("Cc") && !addresses.contains("Bcc"));
        const QJsonObject headers = mail.value("headers").toObject();
        QCOMPARE(headers.value("Reply-To").toString(), QStringLiteral("Anna Frost <anna@frost.test>"));
        QCOMPARE(headers.value("Subject").toString(), QStringLiteral("VentraPlus Report"));
        QCOMPARE(mail.value("defects").toArray(), QJsonArray());

        QCOMPARE(Field(mail, "filename"), files);
        QCOMPARE(QString::fromUtf8(server.part(mail, 0)), body);
        QCOMPARE(Field(mail, "content_type").mid(1, 2), QStringList({"image/jpg", "image/jpg"}));
        for (int picture = 1; picture <= 2; ++picture) {
            const QImage image = QImage::fromData(server.part(mail, picture));
            QCOMPARE(image.size(), QSize(16, 8));
        }
        if (hasRecord)
            QCOMPARE(server.part(mail, 3), kDataFile);
    }
    QCOMPARE(Left(m_temp), QStringList());
}

void TestCReport::failureToldOnce_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");

    QTest::newRow("login refused") << QStringList() << "wrong password" << "refused the login of " + kUser;
    QTest::newRow("connection dropped") << QStringList{"--drop-at-data"} << "" << "stopped answering";
    QTest::newRow("certificate not trusted")
        << QStringList{"--cert", m_dir.filePath("stranger.pem"), "--key", m_dir.filePath("stranger.key")} << ""
        << "The certificate of the mail server localhost was not trusted: ";
    QTest::newRow("no mail server") << QStringList() << "no host" << "incomplete: no mail server.";
    QTest::newRow("no password or recipient")
        << QStringList() << "no password, no recipient" << "incomplete: no password, recipient.";
    QTest::newRow("address no mailbox") << QStringList() << "typed @" << "\"@\" is not an e-mail address";
    QTest::newRow("graph picture not saved") << QStringList() << "no graph" << "picture of the graph could not";
    QTest::newRow("data file not written") << QStringList() << "no data file" << "data file of the current logger";
}

void TestCReport::failureToldOnce()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    SmtpServer server(ServerFolder(), m_tls + serverOptions);
    QVERIFY(server.port() != 0);
    CReport::Account account = AccountFor(server.port());
    Desk desk;
    QString email = QStringLiteral("anna@frost.test");
    if (change == QLatin1String("wrong password"))
        account.password = QStringLiteral("guessed");
    if (change == QLatin1String("no host"))
        account.host.clear();
    if (change.startsWith(QLatin1String("no password"))) {
        account.password.clear();
        account.recipientEmail.clear();
    }
    if (change == QLatin1String("typed @"))
        email = QStringLiteral("@");
    desk.graphSaved = change != QLatin1String("no graph");
    desk.dataWritten = change != QLatin1String("no data file");
    CReport report(account, desk.Sources());
    Type(report, QStringLiteral("Anna"), QStringLiteral("Frost AG"), email, QStringLiteral("Help"));

    QVERIFY(SendAndTick(report));

    QCOMPARE(desk.outcomes.size(), 1);
    QVERIFY2(desk.outcomes.first().startsWith(kFailed) && desk.outcomes.first().contains(reason),
             qPrintable(desk.outcomes.first()));
    // The account's password is never part of what the operator sees.
    QVERIFY(!desk.outcomes.first().contains(kPassword));
    QVERIFY(!report.Sent());
    QVERIFY(!server.exists(QStringLiteral("1.json")));
    QCOMPARE(Child<QProgressBar>(report, "m_progressBar")->value(), 100);
    QVERIFY(SendButton(report)->isEnabled());
    QCOMPARE(Left(m_temp), QStringList());
}

void TestCReport::stallingServerLeavesWindowRunning()
{
    StallingServer server;
    QVERIFY(server.port() != 0);
    Desk desk;
    std::unique_ptr<CReport> report = ReadyToSend(server.port(), desk);
    int windowTicks = 0;
    QTimer window;
    connect(&window, &QTimer::timeout, [&windowTicks] { ++windowTicks; });
    constexpr int kWindowTickMs = 10;
    window.start(kWindowTickMs);

    SendButton(*report)->click();
    for (int step = 0; step < 4; ++step)
        report->Timer();
    // The exchange waits for the server's greeting while the window's
    // timers go on.
    QCOMPARE(report->State(), int(CReport::kStateSend));
    constexpr int kTicksSeen = 10;
    QTRY_VERIFY(server.taken() == 1 && windowTicks >= kTicksSeen);
    QCOMPARE(report->State(), int(CReport::kStateSend));
    QVERIFY(!SendButton(*report)->isEnabled());
    QVERIFY(desk.outcomes.isEmpty());

    // Closing the dialog abandons the send: nothing is told, nothing is
    // left behind.
    report.reset();
    QVERIFY(desk.outcomes.isEmpty());
    QCOMPARE(Left(m_temp), QStringList());
}

void TestCReport::closingWhileConnectingEndsTheSend()
{
    UnansweredListener server;
    QVERIFY(server.port() != 0);
    Desk desk;
    std::unique_ptr<CReport> report = ReadyToSend(server.port(), desk);
    SendButton(*report)->click();
    for (int step = 0; step < 3; ++step)
        report->Timer();
    // From the start of the exchange, which the next tick makes, to the
    // dialog gone: the connection is never answered, so only the dialog
    // going away ends the send before the connection time-out would. Half
    // of that time-out is a wide margin for a wait that looks for the
    // request to stop every tenth of a second.
    QElapsedTimer clock;
    clock.start();
    report->Timer();
    QCOMPARE(report->State(), int(CReport::kStateSend));
    report.reset();
    QVERIFY2(clock.elapsed() < SmtpClient::kDefaultConnectionTimeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(desk.outcomes.isEmpty());
    QCOMPARE(Left(m_temp), QStringList());
}

QTEST_MAIN(TestCReport)
#include "tst_creport.moc"
