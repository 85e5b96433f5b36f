#pragma once

#include <QString>

class MimeMessage;
class SmtpClient;

// One message through one client: connect, login, send and quit, the first
// failure ending the exchange (no QUIT after it).
namespace MailDelivery {

// Empty when the message was sent; otherwise what went wrong, in words the
// operator can act on.
QString Send(SmtpClient &client, MimeMessage &message);

// The same through the mail server at `host`:`port` over implicit TLS,
// logged in as `user`.
QString SendOverTls(const QString &host, int port, const QString &user, const QString &password,
                    MimeMessage &message);

} // namespace MailDelivery
