#include "reports/smtp/mimepart.h"

#include "reports/smtp/mimeheader.h"
#include "reports/smtp/quotedprintable.h"

MimePart::MimePart() = default;

MimePart::~MimePart() = default;

const QString& MimePart::getHeader() const { return header; }
void MimePart::setHeader(const QString& value) { header = value; }
void MimePart::addHeaderLine(const QString& line) { header += line + QLatin1String("\r\n"); }

const QByteArray& MimePart::getContent() const { return content; }
void MimePart::setContent(const QByteArray& value) { content = value; }

const QString& MimePart::getContentId() const { return contentId; }
void MimePart::setContentId(const QString& value) { contentId = value; }

const QString& MimePart::getContentName() const { return contentName; }
void MimePart::setContentName(const QString& value) { contentName = value; }

const QString& MimePart::getContentType() const { return contentType; }
void MimePart::setContentType(const QString& value) { contentType = value; }

const QString& MimePart::getCharset() const { return charset; }
void MimePart::setCharset(const QString& value) { charset = value; }

MimePart::Encoding MimePart::getEncoding() const { return encoding; }
void MimePart::setEncoding(Encoding value) { encoding = value; }

MimeContentFormatter& MimePart::getContentFormatter() { return formatter; }

QString MimePart::toString()
{
    if (!prepared)
        prepare();
    return mimeString;
}

void MimePart::prepare()
{
    mimeString.clear();
    mimeString += QLatin1String("Content-Type: ") + contentType;
    if (!contentName.isEmpty())
        mimeString += MimeHeader::parameter(QStringLiteral("name"), contentName);
    if (!charset.isEmpty())
        mimeString += QLatin1String("; charset=") + charset;
    if (!boundary.isEmpty())
        mimeString += QLatin1String("; boundary=") + boundary;
    mimeString += QLatin1String("\r\n");

    mimeString += QLatin1String("Content-Transfer-Encoding: ");
    switch (encoding) {
    case Encoding7Bit: mimeString += QLatin1String("7bit\r\n"); break;
    case Encoding8Bit: mimeString += QLatin1String("8bit\r\n"); break;
    case EncodingBase64: mimeString += QLatin1String("base64\r\n"); break;
    case EncodingQuotedPrintable: mimeString += QLatin1String("quoted-printable\r\n"); break;
    }
    if (!contentId.isEmpty())
        mimeString += QLatin1String("Content-ID: <") + contentId + QLatin1String(">\r\n");
    mimeString += header + QLatin1String("\r\n");

    mimeString += encodedBody();
    mimeString += QLatin1String("\r\n");
    prepared = true;
}

QString MimePart::encodedBody() const
{
    switch (encoding) {
    case EncodingBase64:
        return formatter.format(QString::fromLatin1(content.toBase64()), false);
    case EncodingQuotedPrintable:
        return formatter.format(textContent ? QuotedPrintable::encodeText(content)
                                            : QuotedPrintable::encode(content),
                                true);
    case Encoding7Bit:
    case Encoding8Bit:
        break;
    }
    // A zero byte cannot travel in an SMTP body: the raw body ends before it.
    const int zero = content.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? content : content.left(zero));
}
