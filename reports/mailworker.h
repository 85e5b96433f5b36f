#pragma once

#include <QString>
#include <QThread>

#include <atomic>

class MimeMessage;

// Sends one message through a mail server over implicit TLS on a thread of
// its own: the SMTP exchange waits up to a minute for each reply of the
// server, which must never hold up the window. The worker fills in its own
// outcome and then raises its flag; the owner takes the outcome once it sees
// the flag. The message and the files of its parts are the worker's alone
// from `start` until then.
class MailWorker : public QThread {
public:
    // The message must outlive the worker.
    MailWorker(const QString &host, int port, const QString &user, const QString &password, MimeMessage &message,
               QObject *parent = nullptr);
    // Asks a running exchange to stop and waits for it: it ends within a
    // tenth of a second. Nothing is reported then.
    ~MailWorker() override;

    // Whether the exchange has ended: from then on the outcome, the message
    // and its files are the owner's again.
    bool Ended() const { return m_ended.load(std::memory_order_acquire); }
    // Read once it has ended: whether the server took the message, and
    // otherwise why not, in words the operator can act on.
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
    // Raised by the worker once the outcome is written (release), looked at
    // by the owner before it reads the outcome (acquire).
    std::atomic<bool> m_ended{false};
};
