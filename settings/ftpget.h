#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// One file fetched from an FTP server, in binary type and passive mode, on a
// connection of its own. What arrives is handed on as it comes, so nothing
// of the file piles up in memory; a file the server says is larger than the
// bound is not asked for, and a transfer that passes the bound is cut at
// once. Abort closes both connections; the server sees them closed.
class FtpGet : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Done,
        NotFound, // the server has no such file
        TooLarge, // larger than the bound
        Failed,   // refused, broken off or not understood
        Aborted
    };

    struct Request {
        QString host;
        int port = 21;
        QString user;
        QString password;
        // From the server's root.
        QString path;
        qint64 byteLimit = 0;
    };

    // The most the data connection reads ahead: what arrives is handed on
    // in pieces of at most this size, and the rest waits with the server.
    static constexpr qint64 kReadChunk = 64 * 1024;

    explicit FtpGet(Request request, QObject *parent = nullptr);
    ~FtpGet() override;

    void Start();
    // Ends the transfer with Aborted; nothing more arrives.
    void Abort();

signals:
    void Received(const QByteArray &bytes);
    // The bytes received and the size the server told, -1 when it told none.
    void Progress(qint64 received, qint64 total);
    // Once, at the end.
    void Finished(FtpGet::Outcome outcome);

private:
    enum class Step { Greeting, User, Password, Type, Size, Passive, Retrieve, Transfer };

    void ControlReadable();
    void Reply(int code, const QByteArray &text);
    void Send(const QByteArray &command, const QString &argument = QString());
    void OpenData(const QByteArray &text);
    void DataReadable();
    void DataClosed();
    void Finish(Outcome outcome);

    Request m_request;
    QTcpSocket *m_control;
    QTcpSocket *m_data;
    Step m_step = Step::Greeting;
    qint64 m_total = -1;
    qint64 m_received = 0;
    bool m_serverDone = false;
    bool m_dataDone = false;
    bool m_finished = false;
};
