#pragma once

#include "reports/smtp/mimecontentformatter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// One MIME part: its header fields and content bytes. The part builds its
// text (header lines and encoded body) once, on the first toString().
//
// The text is a string of bytes: every character stands for one byte of what
// goes on the wire (Latin-1 view). Header values that are not plain ASCII are
// encoded (RFC 2047 / RFC 2231) before they get here, so no character of the
// text lies above 0xFF.
class MimePart : public QObject {
    Q_OBJECT

public:
    enum Encoding {
        Encoding7Bit = 0,
        Encoding8Bit = 1,
        EncodingBase64 = 2,
        EncodingQuotedPrintable = 3
    };

    MimePart();
    ~MimePart() override;

    const QString& getHeader() const;
    void setHeader(const QString& header);
    // Appends the line and CR LF to the extra header lines.
    void addHeaderLine(const QString& line);

    const QByteArray& getContent() const;
    void setContent(const QByteArray& content);

    const QString& getContentId() const;
    void setContentId(const QString& contentId);

    const QString& getContentName() const;
    void setContentName(const QString& contentName);

    const QString& getContentType() const;
    void setContentType(const QString& contentType);

    const QString& getCharset() const;
    void setCharset(const QString& charset);

    Encoding getEncoding() const;
    void setEncoding(Encoding encoding);

    MimeContentFormatter& getContentFormatter();

    // The part's text; built on the first call and kept from then on.
    virtual QString toString();
    // Builds the text afresh from the current fields.
    virtual void prepare();

protected:
    QString header;
    QByteArray content;
    QString contentId;
    QString contentName;
    QString contentType;
    QString charset;
    QString boundary;
    Encoding encoding = Encoding7Bit;
    QString mimeString;
    bool prepared = false;
    MimeContentFormatter formatter;
    // Text parts: the line breaks of the content are line breaks of the text,
    // kept as hard breaks by the quoted-printable encoding.
    bool textContent = false;

private:
    QString encodedBody() const;
};
