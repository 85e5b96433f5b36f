// Delivery to a real SMTP server (aiosmtpd) on the loopback interface, over
// plain TCP, implicit TLS and STARTTLS with certificates made for the run.

#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimeattachment.h"
#include "reports/smtp/mimemessage.h"
#include "reports/smtp/mimetext.h"
#include "reports/smtp/smtpclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "support/smtpserver.h"
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(SmtpClient::SmtpError)
Q_DECLARE_METATYPE(QList<SmtpClient::SmtpError>)

namespace {

constexpr int kProcessWaitMs = 20000;
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kUser = QStringLiteral("pr\u00FCfer");
const QString kPassword = QStringLiteral("s\u00E9cret:1");

QStringList strings(const QJsonValue& value)
{
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out << item.toString();
    return out;
}

QList<SmtpClient::SmtpError> errorsOf(const QSignalSpy& spy)
{
    QList<SmtpClient::SmtpError> errors;
    for (const QList<QVariant>& arguments : spy)
        errors << arguments.at(0).value<SmtpClient::SmtpError>();
    return errors;
}

// The text of a text part as the server decodes it: its line breaks are CR LF.
QByteArray asReceived(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("\n", "\r\n");
    return bytes;
}

// A message from logger@example.com to anna@example.com with one text part.
struct SimpleMail {
    explicit SimpleMail(const QString& body = QStringLiteral("x"))
        : text(body)
    {
        message.setSender(&sender);
        message.addTo(&to);
        message.addPart(&text);
    }

    EmailAddress sender{QStringLiteral("logger@example.com")};
    EmailAddress to{QStringLiteral("anna@example.com")};
    MimeText text;
    MimeMessage message;
};

} // namespace

class TestSmtpDelivery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void deliverOverTls_data();
    void deliverOverTls();
    void certificateRefused_data();
    void certificateRefused();
    void loginResult_data();
    void loginResult();
    void loginRefusedWithoutEncryption();
    void recipientRefused();
    void bodyLinesIntact_data();
    void bodyLinesIntact();
    void attachmentsByteIdentical();
    void bccOnlyInEnvelope();
    void headerInjectionRefused();

private:
    QString folder(const QString& name) const { return m_dir.filePath(name); }
    QStringList tlsArguments(const QString& mode, const QString& certificate) const;
    std::unique_ptr<SmtpClient> plainClient(const SmtpServer& server) const;

    QTemporaryDir m_dir;
    int m_run = 0;
};

void TestSmtpDelivery::initTestCase()
{
    qRegisterMetaType<SmtpClient::SmtpError>();
    QVERIFY(m_dir.isValid());
    QVERIFY2(QFile::exists(kPython), "needs /usr/bin/python3 with python3-aiosmtpd");
    QVERIFY(SmtpServer::MakeCertificate(m_dir.path(), QStringLiteral("good"), QStringLiteral("localhost")));
    QVERIFY(SmtpServer::MakeCertificate(m_dir.path(), QStringLiteral("other"), QStringLiteral("other.invalid")));
}

QStringList TestSmtpDelivery::tlsArguments(const QString& mode, const QString& certificate) const
{
    return {QStringLiteral("--mode"), mode,
            QStringLiteral("--cert"), folder(certificate + QStringLiteral(".pem")),
            QStringLiteral("--key"), folder(certificate + QStringLiteral(".key")),
            QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword};
}

std::unique_ptr<SmtpClient> TestSmtpDelivery::plainClient(const SmtpServer& server) const
{
    auto client = std::make_unique<SmtpClient>(QStringLiteral("localhost"), server.port(), SmtpClient::PlainConnection);
    client->setResponseTimeout(kProcessWaitMs);
    return client;
}

void TestSmtpDelivery::deliverOverTls_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("connection");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("mechanism");
    QTest::addColumn<bool>("heldUp");
    QTest::newRow("implicit TLS, AUTH PLAIN") << "tls" << int(SmtpClient::SslConnection)
                                              << int(SmtpClient::AuthPlain) << "PLAIN" << false;
    QTest::newRow("STARTTLS, AUTH LOGIN") << "starttls" << int(SmtpClient::StartTlsConnection)
                                          << int(SmtpClient::AuthLogin) << "LOGIN" << false;
    // As on a busy machine: the client finishes its handshake only after
    // the slice of its wait for the greeting has run out.
    QTest::newRow("implicit TLS, client held up in the handshake")
        << "tls" << int(SmtpClient::SslConnection) << int(SmtpClient::AuthPlain) << "PLAIN" << true;
}

void TestSmtpDelivery::deliverOverTls()
{
    QFETCH(QString, mode);
    QFETCH(int, connection);
    QFETCH(int, method);
    QFETCH(QString, mechanism);
    QFETCH(bool, heldUp);
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), tlsArguments(mode, QStringLiteral("good")));
    QVERIFY(server.port() > 0);

    SmtpClient client(QStringLiteral("localhost"), server.port(), SmtpClient::ConnectionType(connection));
    client.addCaCertificates(QSslCertificate::fromPath(folder(QStringLiteral("good.pem"))));
    client.setUser(kUser);
    client.setPassword(kPassword);
    client.setAuthMethod(SmtpClient::AuthMethod(method));
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    if (heldUp) {
        // Longer than the tenth of a second a wait of the client lasts
        // between two looks at its thread.
        constexpr unsigned long kHeldUpMs = 300;
        connect(static_cast<QSslSocket*>(client.getSocket()), &QSslSocket::encrypted,
                [] { QThread::msleep(kHeldUpMs); });
    }

    EmailAddress sender(QStringLiteral("logger@lab.example.com"), QStringLiteral("J\u00F6rg M\u00FCller"));
    EmailAddress to(QStringLiteral("anna@example.com"), QStringLiteral("Berg, Anna"));
    const QString subject = QStringLiteral("Messwerte f\u00FCr Ger\u00E4t 7: \u00DCbersicht der Fahrt von Hamburg nach M\u00FCnchen");
    const QString body = QStringLiteral("Gr\u00FC\u00DFe \u20AC\nzweite Zeile\n");
    MimeText text(body);
    MimeMessage message;
    message.setSender(&sender);
    message.addTo(&to);
    message.setSubject(subject);
    message.addPart(&text);

    QVERIFY(client.connectToHost());
    QVERIFY(client.login());
    QVERIFY(client.sendMail(message));
    client.quit();
    QCOMPARE(errorsOf(spy), {});

    QCOMPARE(server.lines(QStringLiteral("auth.log")), QStringList{mechanism + QLatin1Char(' ') + kUser});
    const QJsonObject record = server.record(1);
    QCOMPARE(record.value("mail_from").toString(), sender.getAddress());
    QCOMPARE(strings(record.value("rcpt_tos")), QStringList{to.getAddress()});
    QCOMPARE(strings(record.value("defects")), QStringList{});
    const QJsonObject headers = record.value("headers").toObject();
    QCOMPARE(headers.value("Subject").toString(), subject);
    QVERIFY(!headers.value("Date").toString().isEmpty());
    QVERIFY(headers.value("Message-ID").toString().endsWith(QLatin1String("@lab.example.com>")));
    const QJsonObject addresses = record.value("addresses").toObject();
    QCOMPARE(strings(addresses.value("From").toArray().at(0)), (QStringList{sender.getName(), sender.getAddress()}));
    QCOMPARE(strings(addresses.value("To").toArray().at(0)), (QStringList{to.getName(), to.getAddress()}));
    QCOMPARE(server.part(record, 0), asReceived(body));
    QCOMPARE(record.value("parts").toArray().at(0).toObject().value("charset").toString(), QStringLiteral("utf-8"));
}

void TestSmtpDelivery::certificateRefused_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("serverCertificate");
    QTest::addColumn<QString>("trusted");
    QTest::addColumn<QString>("why"); // in the TLS library's words
    const QString selfSigned = QStringLiteral("self-signed");
    const QString otherHost = QStringLiteral("host name did not match");
    QTest::newRow("implicit TLS, untrusted") << "tls" << int(SmtpClient::SslConnection) << "good" << "" << selfSigned;
    QTest::newRow("implicit TLS, other host") << "tls" << int(SmtpClient::SslConnection) << "other" << "other"
                                              << otherHost;
    QTest::newRow("STARTTLS, untrusted") << "starttls" << int(SmtpClient::StartTlsConnection) << "good" << ""
                                         << selfSigned;
    QTest::newRow("STARTTLS, other host") << "starttls" << int(SmtpClient::StartTlsConnection) << "other" << "other"
                                          << otherHost;
}

void TestSmtpDelivery::certificateRefused()
{
    QFETCH(QString, mode);
    QFETCH(int, connection);
    QFETCH(QString, serverCertificate);
    QFETCH(QString, trusted);
    QFETCH(QString, why);
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), tlsArguments(mode, serverCertificate));
    QVERIFY(server.port() > 0);

    SmtpClient client(QStringLiteral("localhost"), server.port(), SmtpClient::ConnectionType(connection));
    if (!trusted.isEmpty())
        client.addCaCertificates(QSslCertificate::fromPath(folder(trusted + QStringLiteral(".pem"))));
    client.setResponseTimeout(kProcessWaitMs);
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    QVERIFY(!client.connectToHost());
    // Told as a certificate that was not trusted, with the reason, never as
    // a server that stopped answering.
    QCOMPARE(errorsOf(spy), QList<SmtpClient::SmtpError>{SmtpClient::TlsFailure});
    const QString reasons = client.getCertificateErrors().join(QLatin1Char('|'));
    QVERIFY2(reasons.contains(why, Qt::CaseInsensitive), qPrintable(reasons));
    // Nothing goes over the refused connection, the credentials least of all.
    QVERIFY(!client.login(kUser, kPassword));
    QVERIFY(!server.exists(QStringLiteral("auth.log")));
}

void TestSmtpDelivery::loginResult_data()
{
    QTest::addColumn<QString>("serverPassword");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<SmtpClient::SmtpError>>("errors");
    const QList<SmtpClient::SmtpError> refused{SmtpClient::ClientFailure, SmtpClient::AuthenticationFailure};
    QTest::newRow("PLAIN, wrong password") << kPassword << int(SmtpClient::AuthPlain) << "wrong" << false << 535 << refused;
    QTest::newRow("LOGIN, wrong password") << kPassword << int(SmtpClient::AuthLogin) << "wrong" << false << 535 << refused;
    // Both zero bytes of the PLAIN token are sent even with nothing after the second.
    QTest::newRow("PLAIN, empty password") << "" << int(SmtpClient::AuthPlain) << "" << true << 235
                                           << QList<SmtpClient::SmtpError>{};
}

void TestSmtpDelivery::loginResult()
{
    QFETCH(QString, serverPassword);
    QFETCH(int, method);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(int, code);
    QFETCH(QList<SmtpClient::SmtpError>, errors);
    QStringList arguments = tlsArguments(QStringLiteral("tls"), QStringLiteral("good"));
    arguments.last() = serverPassword; // the value after "--password"
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), arguments);
    SmtpClient client(QStringLiteral("localhost"), server.port(), SmtpClient::SslConnection);
    client.addCaCertificates(QSslCertificate::fromPath(folder(QStringLiteral("good.pem"))));
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    QVERIFY(client.connectToHost());
    QCOMPARE(client.login(kUser, password, SmtpClient::AuthMethod(method)), accepted);
    QCOMPARE(errorsOf(spy), errors);
    QCOMPARE(client.getResponseCode(), code);
    QCOMPARE(server.lines(QStringLiteral("auth.log")).size(), 1);
    QVERIFY(server.lines(QStringLiteral("auth.log")).at(0).endsWith(QLatin1Char(' ') + kUser));
}

void TestSmtpDelivery::loginRefusedWithoutEncryption()
{
    // This server would take AUTH in clear text; the client does not send it.
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)),
                          {QStringLiteral("--user"), kUser, QStringLiteral("--password"), kPassword});
    const auto client = plainClient(server);
    QSignalSpy spy(client.get(), &SmtpClient::smtpError);
    QVERIFY(client->connectToHost());
    QVERIFY(!client->login(kUser, kPassword));
    QCOMPARE(errorsOf(spy), QList<SmtpClient::SmtpError>{SmtpClient::AuthenticationFailure});
    // The session is still usable: the server answers the next command.
    QVERIFY(client->sendMessage(QStringLiteral("NOOP")));
    QVERIFY(client->waitForResponse());
    QCOMPARE(client->getResponseCode(), 250);
    QVERIFY(!server.exists(QStringLiteral("auth.log")));
}

void TestSmtpDelivery::recipientRefused()
{
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)),
                          {QStringLiteral("--reject"), QStringLiteral("nobody@example.com")});
    const auto client = plainClient(server);
    SimpleMail mail;
    EmailAddress to2(QStringLiteral("nobody@example.com"), QStringLiteral("Nobody"));
    EmailAddress cc(QStringLiteral("carl@example.com"));
    EmailAddress bcc(QStringLiteral("dora@example.com"));
    mail.message.addTo(&to2);
    mail.message.addCc(&cc);
    mail.message.addBcc(&bcc);
    QSignalSpy spy(client.get(), &SmtpClient::smtpError);
    QVERIFY(client->connectToHost());
    QVERIFY(!client->sendMail(mail.message));
    QCOMPARE(errorsOf(spy), QList<SmtpClient::SmtpError>{SmtpClient::ClientFailure});
    QCOMPARE(client->getResponseCode(), 550);
    // The recipients after the refused one are not tried, and no data is sent.
    QCOMPARE(server.lines(QStringLiteral("rcpt.log")), (QStringList{mail.to.getAddress(), to2.getAddress()}));
    QVERIFY(!server.exists(QStringLiteral("1.json")));
}

void TestSmtpDelivery::bodyLinesIntact_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("body");
    const QString dots = QStringLiteral("first\n.\n..\n.x\nlast");
    QTest::newRow("quoted-printable, 1200-character line")
        << int(MimePart::EncodingQuotedPrintable) << dots + QLatin1Char('\n') + QString(1200, QLatin1Char('y')) + QStringLiteral("\nend\n");
    QTest::newRow("8bit") << int(MimePart::Encoding8Bit) << dots;
    QTest::newRow("8bit, bare line feeds and a final dot") << int(MimePart::Encoding8Bit) << QStringLiteral("a\n\n.");
}

void TestSmtpDelivery::bodyLinesIntact()
{
    QFETCH(int, encoding);
    QFETCH(QString, body);
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), {});
    const auto client = plainClient(server);
    SimpleMail mail(body);
    mail.text.setEncoding(MimePart::Encoding(encoding));
    QVERIFY(client->connectToHost());
    QVERIFY(client->sendMail(mail.message));
    const QJsonObject record = server.record(1);
    QCOMPARE(strings(record.value("defects")), QStringList{});
    QCOMPARE(record.value("bare_line_feeds").toInt(), 0);
    QVERIFY(record.value("longest_line").toInt() <= 998);
    QCOMPARE(server.part(record, 0), asReceived(body));
}

void TestSmtpDelivery::attachmentsByteIdentical()
{
    struct Attachment {
        QString name;
        QByteArray bytes;
    };
    QByteArray allValues;
    for (int i = 0; i < 256; ++i)
        allValues += char(i);
    QByteArray large(1024 * 1024 + 7, '\0');
    QRandomGenerator generator(20171221);
    for (char& byte : large)
        byte = char(generator.bounded(256));
    const QList<Attachment> attachments{
        {QStringLiteral("empty.bin"), QByteArray()},
        {QStringLiteral("one.bin"), QByteArray("\x00", 1)},
        {QStringLiteral("57.bin"), allValues.mid(100, 57)},
        {QStringLiteral("58.bin"), allValues.mid(190, 58)},
        {QStringLiteral("all values.bin"), allValues},
        {QStringLiteral("Pr\u00FCfbericht \"7\".wlg"), large},
    };
    const QString files = folder(QStringLiteral("attachments%1").arg(++m_run));
    QDir().mkpath(files);

    SimpleMail mail(QStringLiteral("Readings attached."));
    std::vector<std::unique_ptr<MimeAttachment>> parts;
    for (const Attachment& attachment : attachments) {
        QFile file(files + QLatin1Char('/') + attachment.name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(attachment.bytes), qint64(attachment.bytes.size()));
        file.close();
        parts.push_back(std::make_unique<MimeAttachment>(new QFile(file.fileName())));
        mail.message.addPart(parts.back().get());
    }

    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), {});
    const auto client = plainClient(server);
    QVERIFY(client->connectToHost());
    QVERIFY(client->sendMail(mail.message));

    const QJsonObject record = server.record(1);
    QCOMPARE(strings(record.value("defects")), QStringList{});
    const QJsonArray received = record.value("parts").toArray();
    QCOMPARE(received.size(), attachments.size() + 1);
    QCOMPARE(server.part(record, 0), QByteArray("Readings attached."));
    for (int i = 0; i < attachments.size(); ++i) {
        const QJsonObject part = received.at(i + 1).toObject();
        QCOMPARE(part.value("filename").toString(), attachments[i].name);
        QCOMPARE(part.value("transfer_encoding").toString(), QStringLiteral("base64"));
        QCOMPARE(server.part(record, i + 1), attachments[i].bytes);
    }
}

void TestSmtpDelivery::bccOnlyInEnvelope()
{
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), {});
    const auto client = plainClient(server);
    SimpleMail mail;
    EmailAddress cc(QStringLiteral("carl@example.com"), QStringLiteral("Carl"));
    EmailAddress bcc(QStringLiteral("hidden@example.com"), QStringLiteral("Hidden Reader"));
    mail.message.addCc(&cc);
    mail.message.addBcc(&bcc);
    QVERIFY(client->connectToHost());
    QVERIFY(client->sendMail(mail.message));
    const QJsonObject record = server.record(1);
    QCOMPARE(strings(record.value("rcpt_tos")), (QStringList{mail.to.getAddress(), cc.getAddress(), bcc.getAddress()}));
    QVERIFY(!record.value("headers").toObject().contains("Bcc"));
    QCOMPARE(strings(record.value("addresses").toObject().value("Cc").toArray().at(0)),
             (QStringList{cc.getName(), cc.getAddress()}));
    const QByteArray raw = server.file(QStringLiteral("1.eml"));
    QVERIFY(!raw.contains("hidden"));
    QVERIFY(!raw.contains("Hidden"));
}

void TestSmtpDelivery::headerInjectionRefused()
{
    SmtpServer server(folder(QStringLiteral("run%1").arg(++m_run)), {});
    const auto client = plainClient(server);
    SimpleMail mail;
    mail.message.setSubject(QStringLiteral("Readings\r\nBcc: evil@example.com"));
    QSignalSpy spy(client.get(), &SmtpClient::smtpError);
    QVERIFY(client->connectToHost());
    QVERIFY(!client->sendMail(mail.message));
    QCOMPARE(errorsOf(spy), QList<SmtpClient::SmtpError>{SmtpClient::InvalidMessage});
    QVERIFY(!server.exists(QStringLiteral("rcpt.log")));

    // Nothing was sent, so the same session delivers the corrected message.
    mail.message.setSubject(QStringLiteral("Readings"));
    QVERIFY(client->sendMail(mail.message));
    QCOMPARE(strings(server.record(1).value("rcpt_tos")), QStringList{mail.to.getAddress()});
}

QTEST_GUILESS_MAIN(TestSmtpDelivery)
#include "tst_smtpdelivery.moc"
