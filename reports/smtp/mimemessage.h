#pragma once

#include "reports/smtp/mimepart.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class EmailAddress;
class MimeMultiPart;

// One e-mail: sender, recipients, subject and a content part. The message
// owns neither its addresses nor the parts added to it; only the multipart
// it creates itself is destroyed with it.
class MimeMessage : public QObject {
    Q_OBJECT

public:
    enum RecipientType { RecipientTo = 0, RecipientCc = 1, RecipientBcc = 2 };

    explicit MimeMessage(bool createAutoMimeContent = true);
    ~MimeMessage() override;

    void setSender(EmailAddress* sender);
    EmailAddress* getSender() const;

    // Any type value other than the three above changes nothing.
    void addRecipient(EmailAddress* recipient, RecipientType type = RecipientTo);
    void addTo(EmailAddress* recipient);
    void addCc(EmailAddress* recipient);
    void addBcc(EmailAddress* recipient);
    // The Cc list for RecipientCc, the Bcc list for RecipientBcc, the To list
    // for any other value.
    const QList<EmailAddress*>& getRecipients(RecipientType type = RecipientTo) const;

    // Where replies go when that is not the sender (null: no Reply-To).
    void setReplyTo(EmailAddress* replyTo);
    EmailAddress* getReplyTo() const;

    void setSubject(const QString& subject);
    const QString& getSubject() const;

    void setContent(MimePart* content);
    MimePart* getContent() const;
    // Appends to the content when it is a multipart; otherwise changes nothing.
    void addPart(MimePart* part);
    // The content's parts when it is a multipart, else the content alone.
    QList<MimePart*> getParts() const;

    void setHeaderEncoding(MimePart::Encoding encoding);
    MimePart::Encoding getHeaderEncoding() const;

    // Why the message cannot be sent as it stands, or an empty text: no
    // sender or content; an address that is not a plain mailbox; a display
    // name, subject or part header value with a line break or other control
    // character (it would add header lines of its own). Attachment names are
    // always written encoded, so any file name is fine.
    QString checkHeaders() const;

    // The message text, one character per byte (see MimePart). The Date and
    // Message-ID are fixed on the first call, so later calls give the same
    // text. Bcc recipients never appear in it.
    virtual QString toString();

private:
    QString addressForm(const EmailAddress& address) const;
    QString addressLine(const QString& field, const QList<EmailAddress*>& list) const;

    EmailAddress* sender = nullptr;
    QList<EmailAddress*> recipientsTo;
    QList<EmailAddress*> recipientsCc;
    QList<EmailAddress*> recipientsBcc;
    EmailAddress* replyTo = nullptr;
    QString subject;
    MimePart* content = nullptr;
    MimePart::Encoding headerEncoding = MimePart::Encoding8Bit;
    std::unique_ptr<MimeMultiPart> autoContent;
    QString date;
    QString messageId;
};
