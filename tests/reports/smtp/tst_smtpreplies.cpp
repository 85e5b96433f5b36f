#include "reports/smtp/smtpclient.h"

#include "support/stallingserver.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

Q_DECLARE_METATYPE(SmtpClient::SmtpError)

namespace {

constexpr int kServerWaitMs = 5000;
constexpr int kLinePauseMs = 50;

// A server that plays fixed replies: it sends the greeting, then for each
// step reads one command line and answers with the step's reply. It runs
// in its own thread because the client blocks the test's thread.
class ScriptedServer : public QThread {
public:
    ScriptedServer(QByteArray greeting, QList<QByteArray> replies, bool splitLines = true)
        : m_greeting(std::move(greeting))
        , m_replies(std::move(replies))
        , m_splitLines(splitLines)
    {
    }

    quint16 startAndWaitForPort()
    {
        start();
        m_ready.acquire();
        return m_port;
    }

    QList<QByteArray> m_received; // command lines, without line ends
    bool m_closedByClient = false;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_ready.release();
        if (!server.waitForNewConnection(kServerWaitMs))
            return;
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        writeLines(*socket, m_greeting);
        for (const QByteArray& reply : qAsConst(m_replies)) {
            while (!socket->canReadLine()) {
                if (!socket->waitForReadyRead(kServerWaitMs))
                    return;
            }
            m_received << socket->readLine().trimmed();
            writeLines(*socket, reply);
        }
        m_closedByClient = socket->state() == QAbstractSocket::UnconnectedState
            || socket->waitForDisconnected(kServerWaitMs);
    }

private:
    // Line by line with a pause between, so a multi-line reply reaches the
    // client in several pieces.
    void writeLines(QTcpSocket& socket, const QByteArray& reply) const
    {
        if (!m_splitLines) {
            socket.write(reply);
            socket.waitForBytesWritten(kServerWaitMs);
            return;
        }
        int start = 0;
        while (start < reply.size()) {
            const int end = reply.indexOf('\n', start);
            const int next = end < 0 ? reply.size() : end + 1;
            if (start > 0)
                QThread::msleep(kLinePauseMs);
            socket.write(reply.mid(start, next - start));
            socket.waitForBytesWritten(kServerWaitMs);
            start = next;
        }
    }

    QByteArray m_greeting;
    QList<QByteArray> m_replies;
    bool m_splitLines;
    QSemaphore m_ready;
    quint16 m_port = 0;
};

QList<SmtpClient::SmtpError> errorsOf(const QSignalSpy& spy)
{
    QList<SmtpClient::SmtpError> errors;
    for (const QList<QVariant>& arguments : spy)
        errors << arguments.at(0).value<SmtpClient::SmtpError>();
    return errors;
}

using Errors = QList<SmtpClient::SmtpError>;

} // namespace

class TestSmtpReplies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void connectReplies_data();
    void connectReplies();
    void dataAfterStartTlsReplyAborts();
    void commandWithLineBreakNotSent();
    void connectionRefused();
    void connectionWaitEndsOnStop_data();
    void connectionWaitEndsOnStop();
};

void TestSmtpReplies::initTestCase()
{
    qRegisterMetaType<SmtpClient::SmtpError>();
}

void TestSmtpReplies::connectReplies_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("lastLine");
    QTest::addColumn<Errors>("errors");

    QTest::newRow("multi-line EHLO reply")
        << QByteArray("220 mail.test ready\r\n") << QList<QByteArray>{"250-mail.test\r\n250-SIZE 1000\r\n250 HELP\r\n"}
        << true << 250 << "250 HELP\r\n" << Errors{};
    QTest::newRow("multi-line greeting")
        << QByteArray("220-mail.test\r\n220 ready\r\n") << QList<QByteArray>{"250 HELP\r\n"}
        << true << 250 << "250 HELP\r\n" << Errors{};
    QTest::newRow("bare 250 ends the reply")
        << QByteArray("220 ready\r\n") << QList<QByteArray>{"250\r\n"} << true << 250 << "250\r\n" << Errors{};
    QTest::newRow("greeting 554")
        << QByteArray("554 no service\r\n") << QList<QByteArray>{} << false << 554 << "554 no service\r\n"
        << Errors{SmtpClient::ClientFailure, SmtpClient::ServerFailure};
    QTest::newRow("greeting 421")
        << QByteArray("421 busy\r\n") << QList<QByteArray>{} << false << 421 << "421 busy\r\n"
        << Errors{SmtpClient::ServerFailure, SmtpClient::ServerFailure};
    QTest::newRow("code is no number")
        << QByteArray("2x0 hello\r\n") << QList<QByteArray>{} << false << 0 << "2x0 hello\r\n"
        << Errors{SmtpClient::ServerFailure};
    QTest::newRow("EHLO refused")
        << QByteArray("220 ready\r\n") << QList<QByteArray>{"502 not implemented\r\n"} << false << 502
        << "502 not implemented\r\n" << Errors{SmtpClient::ClientFailure, SmtpClient::ServerFailure};
    QTest::newRow("zero byte cuts the text")
        << QByteArray("220 ready\0junk\r\n", 16) << QList<QByteArray>{"250 ok\r\n"} << true << 250 << "250 ok\r\n"
        << Errors{};
    QTest::newRow("no greeting")
        << QByteArray() << QList<QByteArray>{} << false << 0 << "" << Errors{SmtpClient::ResponseTimeout};
}

void TestSmtpReplies::connectReplies()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, connected);
    QFETCH(int, code);
    QFETCH(QString, lastLine);
    QFETCH(Errors, errors);

    ScriptedServer server(greeting, replies);
    SmtpClient client(QStringLiteral("127.0.0.1"), server.startAndWaitForPort(), SmtpClient::PlainConnection);
    client.setResponseTimeout(500);
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    QCOMPARE(client.connectToHost(), connected);
    QCOMPARE(client.getResponseCode(), code);
    QCOMPARE(client.getResponseText(), lastLine);
    QCOMPARE(errorsOf(spy), errors);
    client.getSocket()->abort();
    server.wait();
    QCOMPARE(server.m_received, replies.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{"EHLO localhost"});
}

void TestSmtpReplies::dataAfterStartTlsReplyAborts()
{
    // Lines that arrive in clear text right after "220" would otherwise be
    // read as replies inside the encrypted session.
    ScriptedServer server("220 ready\r\n", {"250-mail.test\r\n250 STARTTLS\r\n", "220 go ahead\r\n250 injected\r\n"},
                          false);
    SmtpClient client(QStringLiteral("127.0.0.1"), server.startAndWaitForPort(), SmtpClient::StartTlsConnection);
    client.setResponseTimeout(kServerWaitMs);
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    QVERIFY(!client.connectToHost());
    QCOMPARE(errorsOf(spy), Errors{SmtpClient::ServerFailure});
    server.wait();
    QCOMPARE(server.m_received, (QList<QByteArray>{"EHLO localhost", "STARTTLS"}));
    QVERIFY(server.m_closedByClient);
}

void TestSmtpReplies::commandWithLineBreakNotSent()
{
    ScriptedServer server("220 ready\r\n", {"250 HELP\r\n"});
    SmtpClient client(QStringLiteral("127.0.0.1"), server.startAndWaitForPort(), SmtpClient::PlainConnection);
    QVERIFY(client.connectToHost());
    QVERIFY(!client.sendMessage(QStringLiteral("NOOP\r\nQUIT")));
    QCOMPARE(client.getSocket()->bytesToWrite(), 0);
    client.getSocket()->abort();
    server.wait();
}

void TestSmtpReplies::connectionRefused()
{
    quint16 port = 0;
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    SmtpClient client(QStringLiteral("127.0.0.1"), port, SmtpClient::SslConnection);
    QSignalSpy spy(&client, &SmtpClient::smtpError);
    QVERIFY(!client.connectToHost());
    QCOMPARE(errorsOf(spy), Errors{SmtpClient::ConnectionTimeout});
    QVERIFY(!client.login(QStringLiteral("user"), QStringLiteral("password")));
}

void TestSmtpReplies::connectionWaitEndsOnStop_data()
{
    QTest::addColumn<int>("connection");
    QTest::newRow("plain") << int(SmtpClient::PlainConnection);
    QTest::newRow("implicit TLS") << int(SmtpClient::SslConnection);
}

void TestSmtpReplies::connectionWaitEndsOnStop()
{
    QFETCH(int, connection);
    UnansweredListener listener;
    QVERIFY(listener.port() != 0);
    // Only the request to stop can end the wait for this connection within
    // the test's bound, a third of the connection time-out.
    constexpr int kConnectionTimeoutMs = 60000;
    constexpr int kStopBoundMs = kConnectionTimeoutMs / 3;
    bool connected = true;
    std::unique_ptr<QThread> exchange(QThread::create([&] {
        SmtpClient client(QStringLiteral("127.0.0.1"), listener.port(), SmtpClient::ConnectionType(connection));
        client.setConnectionTimeout(kConnectionTimeoutMs);
        connected = client.connectToHost();
    }));
    exchange->start();
    exchange->requestInterruption();
    const bool stopped = exchange->wait(kStopBoundMs);
    exchange->wait();
    QVERIFY(stopped);
    QVERIFY(!connected);
}

QTEST_GUILESS_MAIN(TestSmtpReplies)
#include "tst_smtpreplies.moc"
