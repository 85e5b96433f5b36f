#pragma once

#include <QString>
#include <QThread>

class MimeMessage;

// Sends one message through a mail server over implicit TLS on a thread of
// its own: the SMTP exchange waits up to a minute for each reply of the
// server, which must never hold up the window. The worker fills in its own
// outcome; the owner takes it once the thread has finished. The message and
// the files of its parts are the worker's alone from `start` until then.
class MailWorker : public QThread {
public:
    // The message must outlive the worker.
    MailWorker(const QString &host, int port, const QString &user, const QString &password, MimeMessage &message,
               QObject *parent = nullptr);
    // Asks a running exchange to stop and waits for it: it ends within a
    // tenth of a second, or while it still connects, within the connection
    // time-out. Nothing is reported then.
    ~MailWorker() override;

    // Read once the thread has finished: whether the server took the
    // message, and otherwise why not, in words the operator can act on.
    bool Sent() const { return m_sent; }
    QString Failure() const { return m_failure; }

protected:
    void run() override;

private:
    const QString m_host;
    const int m_port;
    const QString m_user;
    const QString m_password;
    MimeMessage &m_message;
    bool m_sent = false;
    QString m_failure;
};
