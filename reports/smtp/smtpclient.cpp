#include "reports/smtp/smtpclient.h"

#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimemessage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

// RFC 5321 reply codes the exchange expects.
constexpr int kReplyReady = 220;
constexpr int kReplyOk = 250;
constexpr int kReplyAuthOk = 235;
constexpr int kReplyAuthContinue = 334;
constexpr int kReplyStartData = 354;

// A reply line is at most 512 octets (RFC 5321); anything far past that
// without a line end is not an SMTP server talking.
constexpr qint64 kMaxReplyLineBytes = 4096;

// Longest single wait on the socket: between two the exchange sees whether
// its thread was asked to stop.
constexpr int kWaitSliceMs = 100;

int replyCode(const QByteArray& line)
{
    if (line.size() < 3)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (line.at(i) < '0' || line.at(i) > '9')
            return 0;
    }
    return line.left(3).toInt();
}

} // namespace

SmtpClient::SmtpClient(const QString& host, int port, ConnectionType connectionType)
    : host(host)
    , port(port)
{
    setConnectionType(connectionType);
}

SmtpClient::~SmtpClient() = default;

const QString& SmtpClient::getHost() const { return host; }
void SmtpClient::setHost(const QString& value) { host = value; }
int SmtpClient::getPort() const { return port; }
void SmtpClient::setPort(int value) { port = value; }
SmtpClient::ConnectionType SmtpClient::getConnectionType() const { return connectionType; }
const QString& SmtpClient::getName() const { return name; }
void SmtpClient::setName(const QString& value) { name = value; }
const QString& SmtpClient::getUser() const { return user; }
void SmtpClient::setUser(const QString& value) { user = value; }
const QString& SmtpClient::getPassword() const { return password; }
void SmtpClient::setPassword(const QString& value) { password = value; }
SmtpClient::AuthMethod SmtpClient::getAuthMethod() const { return authMethod; }
void SmtpClient::setAuthMethod(AuthMethod value) { authMethod = value; }
int SmtpClient::getConnectionTimeout() const { return connectionTimeout; }
void SmtpClient::setConnectionTimeout(int ms) { connectionTimeout = ms; }
int SmtpClient::getResponseTimeout() const { return responseTimeout; }
void SmtpClient::setResponseTimeout(int ms) { responseTimeout = ms; }
const QString& SmtpClient::getResponseText() const { return responseText; }
int SmtpClient::getResponseCode() const { return responseCode; }
QTcpSocket* SmtpClient::getSocket() const { return socket; }
const QStringList& SmtpClient::getCertificateErrors() const { return certificateErrors; }

void SmtpClient::setConnectionType(ConnectionType type)
{
    connectionType = type;
    delete socket;
    if (type == PlainConnection) {
        socket = new QTcpSocket(this);
    } else {
        auto* sslSocket = new QSslSocket(this);
        // Per socket, so a weaker process-wide default set elsewhere in the
        // program does not reach the mail connection.
        sslSocket->setProtocol(QSsl::SecureProtocols);
        socket = sslSocket;
        applyCaCertificates();
    }
    // A time-out is no failure of the socket: it only ends one slice of a
    // wait.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::SocketTimeoutError)
            socketFailed = true;
    });
}

void SmtpClient::addCaCertificates(const QList<QSslCertificate>& certificates)
{
    extraCaCertificates += certificates;
    applyCaCertificates();
}

void SmtpClient::applyCaCertificates()
{
    auto* sslSocket = qobject_cast<QSslSocket*>(socket);
    if (!sslSocket || extraCaCertificates.isEmpty())
        return;
    // Setting CA certificates turns off Qt's loading of the system store on
    // demand, so the system's certificates are listed explicitly.
    QSslConfiguration configuration = sslSocket->sslConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extraCaCertificates);
    sslSocket->setSslConfiguration(configuration);
}

bool SmtpClient::isEncrypted() const
{
    const auto* sslSocket = qobject_cast<const QSslSocket*>(socket);
    return sslSocket && sslSocket->isEncrypted();
}

bool SmtpClient::connectToHost()
{
    const auto port16 = static_cast<quint16>(port);
    if (connectionType == SslConnection)
        static_cast<QSslSocket*>(socket)->connectToHostEncrypted(host, port16);
    else
        socket->connectToHost(host, port16);

    if (!waitConnected()) {
        emit smtpError(ConnectionTimeout);
        return false;
    }
    // With SslConnection a refused certificate ends the wait for the
    // greeting (TlsFailure).
    if (!waitForResponse())
        return false;
    if (responseCode != kReplyReady) {
        emit smtpError(ServerFailure);
        return false;
    }
    const QString ehlo = QLatin1String("EHLO ") + name;
    if (!command(ehlo, kReplyOk)) {
        emit smtpError(ServerFailure);
        return false;
    }
    if (connectionType != StartTlsConnection)
        return true;

    if (!command(QStringLiteral("STARTTLS"), kReplyReady)) {
        emit smtpError(ServerFailure);
        return false;
    }
    // Anything the server sent after its 220 arrived unencrypted and would be
    // taken as a reply inside the encrypted session (RFC 3207 section 5).
    // The zero wait only takes in what has already arrived.
    socket->waitForReadyRead(0);
    if (socket->bytesAvailable() > 0) {
        qWarning("SMTP: data after the STARTTLS reply; connection closed");
        socket->abort();
        emit smtpError(ServerFailure);
        return false;
    }
    auto* sslSocket = static_cast<QSslSocket*>(socket);
    sslSocket->startClientEncryption();
    if (!waitSliced(connectionTimeout, [sslSocket](int ms) { return sslSocket->waitForEncrypted(ms); })) {
        emit smtpError(waitError());
        return false;
    }
    if (!command(ehlo, kReplyOk)) {
        emit smtpError(ServerFailure);
        return false;
    }
    return true;
}

bool SmtpClient::login()
{
    return login(user, password, authMethod);
}

bool SmtpClient::login(const QString& loginUser, const QString& loginPassword, AuthMethod method)
{
    if (!isEncrypted()) {
        // The credentials would travel in clear text.
        qWarning("SMTP: login refused on a connection that is not encrypted");
        emit smtpError(AuthenticationFailure);
        return false;
    }
    bool accepted = false;
    if (method == AuthLogin) {
        accepted = command(QStringLiteral("AUTH LOGIN"), kReplyAuthContinue)
            && command(QString::fromLatin1(loginUser.toUtf8().toBase64()), kReplyAuthContinue)
            && command(QString::fromLatin1(loginPassword.toUtf8().toBase64()), kReplyAuthOk);
    } else {
        const QByteArray token = QByteArray(1, '\0') + loginUser.toUtf8() + QByteArray(1, '\0') + loginPassword.toUtf8();
        accepted = command(QLatin1String("AUTH PLAIN ") + QString::fromLatin1(token.toBase64()), kReplyAuthOk);
    }
    if (!accepted)
        emit smtpError(AuthenticationFailure);
    return accepted;
}

bool SmtpClient::sendMail(MimeMessage& message)
{
    const QString problem = message.checkHeaders();
    if (!problem.isEmpty()) {
        qWarning("SMTP: message refused: %s", qPrintable(problem));
        emit smtpError(InvalidMessage);
        return false;
    }
    if (!command(QLatin1String("MAIL FROM:<") + message.getSender()->getAddress() + QLatin1Char('>'), kReplyOk))
        return false;
    const MimeMessage::RecipientType types[] = {MimeMessage::RecipientTo, MimeMessage::RecipientCc,
                                                MimeMessage::RecipientBcc};
    for (const auto type : types) {
        for (const EmailAddress* recipient : message.getRecipients(type)) {
            if (!command(QLatin1String("RCPT TO:<") + recipient->getAddress() + QLatin1Char('>'), kReplyOk))
                return false;
        }
    }
    if (!command(QStringLiteral("DATA"), kReplyStartData))
        return false;
    socket->write(toDataBlock(message.toString().toLatin1()));
    if (!flushWrites())
        return false;
    return expect(kReplyOk);
}

void SmtpClient::quit()
{
    if (sendMessage(QStringLiteral("QUIT")))
        socket->waitForBytesWritten(connectionTimeout);
}

bool SmtpClient::sendMessage(const QString& text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        qWarning("SMTP: command with a line break not sent");
        return false;
    }
    return socket->write(text.toUtf8() + "\r\n") >= 0;
}

bool SmtpClient::waitForResponse()
{
    for (;;) {
        while (socket->canReadLine()) {
            QByteArray line = socket->readLine();
            const int zero = line.indexOf('\0');
            responseText = QString::fromLatin1(zero < 0 ? line : line.left(zero));
            responseCode = replyCode(line);
            if (responseCode >= 400 && responseCode <= 499)
                emit smtpError(ServerFailure);
            else if (responseCode >= 500 && responseCode <= 599)
                emit smtpError(ClientFailure);
            // "250-" continues the reply; "250 text" and a bare "250" end it.
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (line.size() <= 3 || line.at(3) != '-')
                return true;
        }
        if (socket->bytesAvailable() > kMaxReplyLineBytes) {
            qWarning("SMTP: reply line too long");
            responseCode = 0;
            emit smtpError(ServerFailure);
            return false;
        }
        if (!waitSliced(responseTimeout, [this](int ms) { return socket->waitForReadyRead(ms); })) {
            emit smtpError(waitError());
            return false;
        }
    }
}

QByteArray SmtpClient::toDataBlock(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 64 + 8);
    bool lineStart = true;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n') {
            // CR LF, a bare LF and a bare CR each end one line.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    }
    if (!lineStart)
        out += "\r\n";
    out += ".\r\n";
    return out;
}

bool SmtpClient::expect(int code)
{
    return waitForResponse() && responseCode == code;
}

bool SmtpClient::command(const QString& text, int code)
{
    return sendMessage(text) && expect(code);
}

bool SmtpClient::flushWrites()
{
    // The time-out counts from the last progress, so a large message on a
    // slow line is not cut off while it is still moving.
    while (socket->bytesToWrite() > 0) {
        if (!waitSliced(responseTimeout, [this](int ms) { return socket->waitForBytesWritten(ms); })) {
            emit smtpError(waitError());
            return false;
        }
    }
    return true;
}

bool SmtpClient::waitConnected()
{
    // Qt gives a connection attempt up once a waitForConnected runs out, so
    // the attempt is waited for on the thread's event loop instead, which
    // looks at the clock and at a request to stop once a slice.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    const auto settled = [this] { return socket->state() != QAbstractSocket::HostLookupState
                                         && socket->state() != QAbstractSocket::ConnectingState; };
    connect(socket, &QAbstractSocket::stateChanged, &loop, [&] {
        if (settled())
            loop.quit();
    });
    QTimer slice;
    connect(&slice, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= connectionTimeout || QThread::currentThread()->isInterruptionRequested())
            loop.quit();
    });
    slice.start(kWaitSliceMs);
    if (!settled())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket->state() == QAbstractSocket::ConnectedState)
        return true;
    socket->abort();
    return false;
}

bool SmtpClient::waitSliced(int timeoutMs, const std::function<bool(int)>& wait)
{
    QElapsedTimer clock;
    clock.start();
    socketFailed = false;
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (wait(int(qBound<qint64>(0, left, kWaitSliceMs))))
            return true;
        // Only a failure the socket reported during this wait, or a lost
        // connection, ends it. Its error() is no guide: a wait that moved
        // handshake or record bytes but no whole reply can run out without
        // setting any, and the socket then still shows the error of an
        // earlier wait, or none at all.
        if (socketFailed || socket->state() != QAbstractSocket::ConnectedState)
            return false;
        if (clock.elapsed() >= timeoutMs || QThread::currentThread()->isInterruptionRequested())
            return false;
    }
}

SmtpClient::SmtpError SmtpClient::waitError()
{
    certificateErrors.clear();
    const auto* sslSocket = qobject_cast<const QSslSocket*>(socket);
    if (!sslSocket || sslSocket->isEncrypted())
        return ResponseTimeout;
    for (const QSslError& error : sslSocket->sslHandshakeErrors())
        certificateErrors << error.errorString();
    switch (socket->error()) {
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        qWarning("SMTP: \"%s\"", qPrintable(socket->errorString()));
        return TlsFailure;
    default:
        return certificateErrors.isEmpty() ? ResponseTimeout : TlsFailure;
    }
}
