#include "reports/mailworker.h"

#include "reports/maildelivery.h"

MailWorker::MailWorker(const QString &host, int port, const QString &user, const QString &password,
                       MimeMessage &message, QObject *parent)
    : QThread(parent), m_host(host), m_port(port), m_user(user), m_password(password), m_message(message)
{
}

MailWorker::~MailWorker()
{
    requestInterruption();
    wait();
    // The outcome and the message come back to this thread through the
    // flag, as they do for an owner that looks at it before reading.
    m_ended.load(std::memory_order_acquire);
}

void MailWorker::run()
{
    m_failure = MailDelivery::SendOverTls(m_host, m_port, m_user, m_password, m_message);
    m_sent = m_failure.isEmpty();
    m_ended.store(true, std::memory_order_release);
}
