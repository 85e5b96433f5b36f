#include "settings/ftpget.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

#include <utility>

namespace {

// Reply codes (RFC 959).
constexpr int kReady = 220;
constexpr int kLoggedIn = 230;
constexpr int kNeedPassword = 331;
constexpr int kCommandOk = 200;
constexpr int kFileStatus = 213;
constexpr int kPassive = 227;
constexpr int kDataOpen = 125;
constexpr int kOpeningData = 150;
constexpr int kTransferDone = 226;
constexpr int kActionDone = 250;
constexpr int kUnavailable = 550;
constexpr int kFirstPositive = 200;
// A control line longer than this is no FTP reply.
constexpr qint64 kMaxReplyLine = 4096;

} // namespace

FtpGet::FtpGet(Request request, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_control(new QTcpSocket(this)), m_data(new QTcpSocket(this))
{
    connect(m_control, &QTcpSocket::readyRead, this, &FtpGet::ControlReadable);
    connect(m_control, &QTcpSocket::disconnected, this, [this] { Finish(Outcome::Failed); });
    connect(m_control, &QTcpSocket::errorOccurred, this, [this] { Finish(Outcome::Failed); });
    m_data->setReadBufferSize(kReadChunk);
    connect(m_data, &QTcpSocket::connected, this, [this] { Send("RETR", m_request.path); });
    connect(m_data, &QTcpSocket::readyRead, this, &FtpGet::DataReadable);
    connect(m_data, &QTcpSocket::disconnected, this, &FtpGet::DataClosed);
    connect(m_data, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closes the data connection at the end of the file.
        if (error != QAbstractSocket::RemoteHostClosedError)
            Finish(Outcome::Failed);
    });
}

FtpGet::~FtpGet() = default;

void FtpGet::Start()
{
    m_control->connectToHost(m_request.host, quint16(m_request.port));
}

void FtpGet::Abort()
{
    Finish(Outcome::Aborted);
}

void FtpGet::Send(const QByteArray &command, const QString &argument)
{
    const QByteArray text = argument.toUtf8();
    // An argument cannot smuggle in a command of its own.
    if (text.contains('\r') || text.contains('\n')) {
        Finish(Outcome::Failed);
        return;
    }
    m_control->write(command + (text.isEmpty() ? QByteArray() : ' ' + text) + "\r\n");
}

void FtpGet::ControlReadable()
{
    while (!m_finished && m_control->canReadLine()) {
        const QByteArray line = m_control->readLine(kMaxReplyLine).trimmed();
        // A reply ends with its code and a blank; the lines of a reply of
        // several lines before it say nothing the transfer needs.
        bool number = false;
        const int code = line.left(3).toInt(&number);
        if (number && line.size() >= 3 && (line.size() == 3 || line.at(3) == ' '))
            Reply(code, line.mid(4));
    }
    if (!m_finished && m_control->bytesAvailable() > kMaxReplyLine)
        Finish(Outcome::Failed);
}

void FtpGet::Reply(int code, const QByteArray &text)
{
    // Preliminary replies matter only for the transfer itself.
    if (code < kFirstPositive && m_step != Step::Retrieve)
        return;
    switch (m_step) {
    case Step::Greeting:
        if (code != kReady)
            break;
        m_step = Step::User;
        Send("USER", m_request.user);
        return;
    case Step::User:
    case Step::Password:
        if (code == kNeedPassword && m_step == Step::User) {
            m_step = Step::Password;
            Send("PASS", m_request.password);
            return;
        }
        if (code != kLoggedIn)
            break;
        m_step = Step::Type;
        Send("TYPE", QStringLiteral("I"));
        return;
    case Step::Type:
        if (code != kCommandOk)
            break;
        m_step = Step::Size;
        Send("SIZE", m_request.path);
        return;
    case Step::Size:
        if (code == kUnavailable) {
            Finish(Outcome::NotFound);
            return;
        }
        // A server that does not tell the size is cut off by the bound
        // while it sends.
        if (code == kFileStatus) {
            bool number = false;
            const qint64 size = text.trimmed().toLongLong(&number);
            if (number && size >= 0)
                m_total = size;
            if (m_total > m_request.byteLimit) {
                Finish(Outcome::TooLarge);
                return;
            }
        }
        m_step = Step::Passive;
        Send("PASV");
        return;
    case Step::Passive:
        if (code != kPassive)
            break;
        m_step = Step::Retrieve;
        OpenData(text);
        return;
    case Step::Retrieve:
        if (code == kDataOpen || code == kOpeningData) {
            m_step = Step::Transfer;
            return;
        }
        if (code == kUnavailable) {
            Finish(Outcome::NotFound);
            return;
        }
        break;
    case Step::Transfer:
        if (code != kTransferDone && code != kActionDone)
            break;
        m_serverDone = true;
        if (m_dataDone)
            DataClosed();
        return;
    }
    // Anything else at this step, an error above all, ends the transfer.
    if (code >= kFirstPositive)
        Finish(Outcome::Failed);
}

void FtpGet::OpenData(const QByteArray &text)
{
    static const QRegularExpression address(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
    const QRegularExpressionMatch match = address.match(QString::fromLatin1(text));
    const int high = match.captured(5).toInt();
    const int low = match.captured(6).toInt();
    if (!match.hasMatch() || high > 255 || low > 255) {
        Finish(Outcome::Failed);
        return;
    }
    // The data connection goes to the server the check talks to, whatever
    // host the reply names.
    m_data->connectToHost(m_control->peerAddress(), quint16(high * 256 + low));
}

void FtpGet::DataReadable()
{
    while (!m_finished && m_data->bytesAvailable() > 0) {
        const QByteArray bytes = m_data->readAll();
        m_received += bytes.size();
        if (m_received > m_request.byteLimit) {
            Finish(Outcome::TooLarge);
            return;
        }
        emit Received(bytes);
        if (!m_finished)
            emit Progress(m_received, m_total);
    }
}

void FtpGet::DataClosed()
{
    DataReadable();
    m_dataDone = true;
    if (m_finished || !m_serverDone)
        return;
    // A file cut short by the server is no file.
    Finish(m_total < 0 || m_received == m_total ? Outcome::Done : Outcome::Failed);
}

void FtpGet::Finish(Outcome outcome)
{
    if (m_finished)
        return;
    m_finished = true;
    if (outcome == Outcome::Done) {
        m_control->write("QUIT\r\n");
        m_control->disconnectFromHost();
    } else {
        m_data->abort();
        m_control->abort();
    }
    emit Finished(outcome);
}
