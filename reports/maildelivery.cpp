#include "reports/maildelivery.h"

#include "reports/smtp/mimemessage.h"
#include "reports/smtp/smtpclient.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("MailDelivery", text);
}

QString FailureText(const SmtpClient &client, SmtpClient::SmtpError error, const MimeMessage &message)
{
    switch (error) {
    case SmtpClient::ConnectionTimeout:
        return Tr("No connection to the mail server %1, port %2.").arg(client.getHost()).arg(client.getPort());
    case SmtpClient::ResponseTimeout:
        return Tr("The mail server %1 stopped answering.").arg(client.getHost());
    case SmtpClient::AuthenticationFailure:
        return Tr("The mail server %1 refused the login of %2.").arg(client.getHost(), client.getUser());
    case SmtpClient::ServerFailure:
    case SmtpClient::ClientFailure:
        return Tr("The mail server %1 refused the message: %2 %3")
            .arg(client.getHost())
            .arg(client.getResponseCode())
            .arg(client.getResponseText().trimmed());
    case SmtpClient::InvalidMessage:
        return Tr("The message could not be formed: %1.").arg(message.checkHeaders());
    case SmtpClient::TlsFailure:
        if (!client.getCertificateErrors().isEmpty())
            return Tr("The certificate of the mail server %1 was not trusted: %2.")
                .arg(client.getHost(), client.getCertificateErrors().join(QStringLiteral("; ")));
        return Tr("No secure connection to the mail server %1: %2.")
            .arg(client.getHost(), client.getSocket()->errorString());
    }
    return QString();
}

} // namespace

QString MailDelivery::Send(SmtpClient &client, MimeMessage &message)
{
    // The client tells what failed by its signal; the last one names the
    // step that ended the exchange.
    SmtpClient::SmtpError lastError = SmtpClient::ConnectionTimeout;
    bool failed = false;
    const QMetaObject::Connection watch =
        QObject::connect(&client, &SmtpClient::smtpError, [&](SmtpClient::SmtpError error) {
            lastError = error;
            failed = true;
        });
    const bool sent = client.connectToHost() && client.login() && client.sendMail(message);
    QObject::disconnect(watch);
    if (sent) {
        client.quit();
        return QString();
    }
    return failed ? FailureText(client, lastError, message) : Tr("The mail server did not take the message.");
}

QString MailDelivery::SendOverTls(const QString &host, int port, const QString &user, const QString &password,
                                  MimeMessage &message)
{
    SmtpClient client(host, port, SmtpClient::SslConnection);
    client.setUser(user);
    client.setPassword(password);
    return Send(client, message);
}
