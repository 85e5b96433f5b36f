#include "reports/smtp/mimemessage.h"

#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimeheader.h"
#include "reports/smtp/mimemultipart.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

namespace {

// Lines of address lists are folded before they pass this length (RFC 5322
// recommends 78 characters).
constexpr int kFoldLength = 78;
constexpr int kMessageIdWords = 4; // 4 x 32 random bits

QString lastLineOf(const QString& text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
}

// Domain part for the Message-ID: the sender's domain when it is a plain
// host name, else "localhost".
QString messageIdDomain(const EmailAddress* sender)
{
    const QString address = sender ? sender->getAddress() : QString();
    const QString domain = address.mid(address.lastIndexOf(QLatin1Char('@')) + 1);
    if (!address.contains(QLatin1Char('@')) || domain.isEmpty())
        return QStringLiteral("localhost");
    for (const QChar c : domain) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return QStringLiteral("localhost");
    }
    return domain;
}

QString checkPartHeaders(const MimePart* part, QSet<const MimePart*>& seen)
{
    if (!part || seen.contains(part))
        return QString();
    seen.insert(part);
    const QString values[] = {part->getContentType(), part->getCharset(), part->getContentId()};
    for (const QString& value : values) {
        if (!MimeHeader::isPlainAscii(value))
            return QStringLiteral("part header value is not printable ASCII: %1").arg(value.toHtmlEscaped());
    }
    const QString& header = part->getHeader();
    if (!header.isEmpty()) {
        if (!header.endsWith(QLatin1String("\r\n")))
            return QStringLiteral("extra part header does not end with a line end");
        const QStringList lines = header.left(header.size() - 2).split(QLatin1String("\r\n"));
        for (const QString& line : lines) {
            if (line.isEmpty() || !MimeHeader::isPlainAscii(line) || line.startsWith(QLatin1Char(' ')))
                return QStringLiteral("extra part header line is not a plain header field");
        }
    }
    if (const auto* multi = qobject_cast<const MimeMultiPart*>(part)) {
        for (const MimePart* child : multi->getParts()) {
            const QString problem = checkPartHeaders(child, seen);
            if (!problem.isEmpty())
                return problem;
        }
    }
    return QString();
}

} // namespace

MimeMessage::MimeMessage(bool createAutoMimeContent)
{
    if (createAutoMimeContent) {
        autoContent = std::make_unique<MimeMultiPart>(MimeMultiPart::MultipartRelated);
        content = autoContent.get();
    }
}

MimeMessage::~MimeMessage() = default;

void MimeMessage::setSender(EmailAddress* value) { sender = value; }
EmailAddress* MimeMessage::getSender() const { return sender; }

void MimeMessage::addRecipient(EmailAddress* recipient, RecipientType type)
{
    switch (type) {
    case RecipientTo: recipientsTo.append(recipient); break;
    case RecipientCc: recipientsCc.append(recipient); break;
    case RecipientBcc: recipientsBcc.append(recipient); break;
    }
}

void MimeMessage::addTo(EmailAddress* recipient) { recipientsTo.append(recipient); }
void MimeMessage::addCc(EmailAddress* recipient) { recipientsCc.append(recipient); }
void MimeMessage::addBcc(EmailAddress* recipient) { recipientsBcc.append(recipient); }

const QList<EmailAddress*>& MimeMessage::getRecipients(RecipientType type) const
{
    switch (type) {
    case RecipientCc: return recipientsCc;
    case RecipientBcc: return recipientsBcc;
    case RecipientTo: break;
    }
    return recipientsTo;
}

void MimeMessage::setSubject(const QString& value) { subject = value; }
const QString& MimeMessage::getSubject() const { return subject; }

void MimeMessage::setContent(MimePart* value) { content = value; }
MimePart* MimeMessage::getContent() const { return content; }

void MimeMessage::addPart(MimePart* part)
{
    if (auto* multi = qobject_cast<MimeMultiPart*>(content))
        multi->addPart(part);
}

QList<MimePart*> MimeMessage::getParts() const
{
    if (auto* multi = qobject_cast<MimeMultiPart*>(content))
        return multi->getParts();
    if (content)
        return {content};
    return {};
}

void MimeMessage::setReplyTo(EmailAddress* address) { replyTo = address; }
EmailAddress* MimeMessage::getReplyTo() const { return replyTo; }

void MimeMessage::setHeaderEncoding(MimePart::Encoding encoding) { headerEncoding = encoding; }
MimePart::Encoding MimeMessage::getHeaderEncoding() const { return headerEncoding; }

QString MimeMessage::checkHeaders() const
{
    if (!sender)
        return QStringLiteral("the message has no sender");
    if (!content)
        return QStringLiteral("the message has no content");
    const QList<EmailAddress*> replyToList = replyTo ? QList<EmailAddress*>{replyTo} : QList<EmailAddress*>();
    const QList<EmailAddress*> lists[] = {QList<EmailAddress*>{sender}, replyToList, recipientsTo, recipientsCc,
                                          recipientsBcc};
    for (const QList<EmailAddress*>& list : lists) {
        for (const EmailAddress* address : list) {
            if (!address)
                return QStringLiteral("a recipient is missing");
            if (!MimeHeader::isSafeAddress(address->getAddress()))
                return QStringLiteral("not a plain mailbox address: %1").arg(address->getAddress().toHtmlEscaped());
            if (!MimeHeader::isSafeText(address->getName()))
                return QStringLiteral("display name holds a control character");
        }
    }
    if (!MimeHeader::isSafeText(subject))
        return QStringLiteral("subject holds a control character");
    QSet<const MimePart*> seen;
    return checkPartHeaders(content, seen);
}

QString MimeMessage::addressForm(const EmailAddress& address) const
{
    const QString name = MimeHeader::displayName(address.getName(), headerEncoding);
    return (name.isEmpty() ? QString() : QLatin1Char(' ') + name) + QLatin1String(" <") + address.getAddress()
        + QLatin1Char('>');
}

QString MimeMessage::addressLine(const QString& field, const QList<EmailAddress*>& list) const
{
    QString line = field;
    bool first = true;
    for (const EmailAddress* address : list) {
        if (!address)
            continue;
        const QString form = addressForm(*address);
        if (!first) {
            line += QLatin1Char(',');
            // Fold before the next mailbox's own leading blank.
            if (lastLineOf(line).size() + lastLineOf(form).size() > kFoldLength)
                line += QLatin1String("\r\n");
        }
        line += form;
        first = false;
    }
    return line + QLatin1String("\r\n");
}

QString MimeMessage::toString()
{
    if (date.isEmpty())
        date = MimeHeader::dateText(QDateTime::currentDateTime());
    if (messageId.isEmpty()) {
        quint32 words[kMessageIdWords];
        QRandomGenerator::global()->fillRange(words);
        for (const quint32 word : words)
            messageId += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
        messageId = QLatin1Char('<') + messageId + QLatin1Char('@') + messageIdDomain(sender) + QLatin1Char('>');
    }

    QString text;
    text += sender ? addressLine(QStringLiteral("From:"), {sender}) : QStringLiteral("From:\r\n");
    text += addressLine(QStringLiteral("To:"), recipientsTo);
    if (!recipientsCc.isEmpty())
        text += addressLine(QStringLiteral("Cc:"), recipientsCc);
    if (replyTo)
        text += addressLine(QStringLiteral("Reply-To:"), {replyTo});
    text += QLatin1String("Subject: ") + MimeHeader::unstructured(subject, headerEncoding) + QLatin1String("\r\n");
    text += QLatin1String("Date: ") + date + QLatin1String("\r\n");
    text += QLatin1String("Message-ID: ") + messageId + QLatin1String("\r\n");
    text += QLatin1String("MIME-Version: 1.0\r\n");
    if (content)
        text += content->toString();
    return text;
}
