#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>

class MimeMessage;
class QTcpSocket;

// Delivers one MimeMessage to an SMTP server. Every operation blocks until
// the server has answered or a time-out has passed, so a program with a
// window runs the exchange on a thread of its own; asking that thread to
// stop (QThread::requestInterruption) ends any wait for the server, the one
// for the connection included, within a tenth of a second. The wait for the
// connection runs the calling thread's event loop.
//
// TLS peers are verified (chain and host name) with Qt's defaults; the client
// never ignores certificate errors and touches no process-wide SSL setting.
// AUTH is only sent over an encrypted connection.
class SmtpClient : public QObject {
    Q_OBJECT

public:
    enum ConnectionType { PlainConnection = 0, SslConnection = 1, StartTlsConnection = 2 };
    enum AuthMethod { AuthPlain = 0, AuthLogin = 1 };
    enum SmtpError {
        ConnectionTimeout = 0, // no connection within the connection time-out
        ResponseTimeout = 1, // no reply data within the response time-out, or the connection was lost
        AuthenticationFailure = 2, // login refused, timed out, or not allowed on a plain connection
        ServerFailure = 3, // a 4xx reply line, or an unexpected reply while connecting
        ClientFailure = 4, // a 5xx reply line
        InvalidMessage = 5, // the message was refused before sending (see MimeMessage::checkHeaders)
        TlsFailure = 6 // no encrypted session: the server's certificate was not trusted (see
                       // getCertificateErrors), or the handshake failed
    };
    Q_ENUM(SmtpError)

    static constexpr int kDefaultConnectionTimeoutMs = 5000;
    static constexpr int kDefaultResponseTimeoutMs = 60000;

    explicit SmtpClient(const QString& host = QStringLiteral("localhost"), int port = 25,
                        ConnectionType connectionType = PlainConnection);
    ~SmtpClient() override;

    const QString& getHost() const;
    void setHost(const QString& host);
    int getPort() const;
    void setPort(int port);
    ConnectionType getConnectionType() const;
    const QString& getName() const;
    void setName(const QString& name);
    const QString& getUser() const;
    void setUser(const QString& user);
    const QString& getPassword() const;
    void setPassword(const QString& password);
    AuthMethod getAuthMethod() const;
    void setAuthMethod(AuthMethod method);
    int getConnectionTimeout() const;
    void setConnectionTimeout(int ms);
    int getResponseTimeout() const;
    void setResponseTimeout(int ms);
    const QString& getResponseText() const;
    int getResponseCode() const;
    QTcpSocket* getSocket() const;
    // Why the server's certificate was not trusted, in the TLS library's
    // words; empty unless the last TlsFailure was a refused certificate.
    const QStringList& getCertificateErrors() const;

    // Trusts these CA certificates in addition to the system's, for this
    // client's connections only (a company mail server with its own CA).
    void addCaCertificates(const QList<QSslCertificate>& certificates);

    // Connects, reads the greeting and sends EHLO (and STARTTLS and EHLO
    // again for StartTlsConnection); true when the server is ready to log in.
    bool connectToHost();
    // AUTH with the stored user name, password and method; the overload uses
    // its arguments. Refused (false) on a connection that is not encrypted.
    bool login();
    bool login(const QString& user, const QString& password, AuthMethod method = AuthPlain);
    // MAIL FROM, RCPT TO for To, Cc and Bcc, DATA and the message; true when
    // the server accepted it. A message that fails MimeMessage::checkHeaders
    // is refused before any command is sent.
    bool sendMail(MimeMessage& message);
    // Sends QUIT and waits until it is written; reads no reply.
    void quit();

    // Writes one command line (UTF-8 and CR LF). A text holding CR or LF is
    // not written (false): it would carry a second command.
    bool sendMessage(const QString& text);
    // Reads one whole reply into the response text and code; false (and
    // ResponseTimeout) when no data came within the response time-out or the
    // connection was lost.
    bool waitForResponse();

    // The DATA block of a message text: every line ends in CR LF, a line
    // starting with "." gets a second one, and the ".\r\n" that ends the
    // data follows.
    static QByteArray toDataBlock(const QByteArray& text);

signals:
    void smtpError(SmtpClient::SmtpError error);

private:
    void setConnectionType(ConnectionType type);
    void applyCaCertificates();
    bool isEncrypted() const;
    bool expect(int code);
    bool command(const QString& text, int code);
    bool flushWrites();
    // Waits for the connection on the thread's event loop, up to the
    // connection time-out; false (the attempt given up) when there is none.
    bool waitConnected();
    // Waits by `wait` (given a number of milliseconds) for up to `timeoutMs`
    // in slices, so a request to stop the thread is seen; false when the
    // time ran out, the connection failed or the thread is to stop.
    bool waitSliced(int timeoutMs, const std::function<bool(int)>& wait);
    // After a failed wait: the error that ended it, TlsFailure (with the
    // certificate errors kept) when an encrypted session was refused.
    SmtpError waitError();

    QTcpSocket* socket = nullptr;
    QString host;
    int port = 0;
    ConnectionType connectionType = PlainConnection;
    QString name = QStringLiteral("localhost");
    QString user;
    QString password;
    AuthMethod authMethod = AuthPlain;
    int connectionTimeout = kDefaultConnectionTimeoutMs;
    int responseTimeout = kDefaultResponseTimeoutMs;
    QString responseText;
    int responseCode = 0;
    QList<QSslCertificate> extraCaCertificates;
    QStringList certificateErrors;
    // Set by the socket when it reports an error other than a time-out.
    bool socketFailed = false;
};
