#pragma once

#include "reports/smtp/mimepart.h"

// A text/plain part. The text travels as UTF-8 in quoted-printable, so every
// character arrives and no line exceeds the SMTP line limit.
class MimeText : public MimePart {
    Q_OBJECT

public:
    explicit MimeText(const QString& text = QString());
    ~MimeText() override;

    void setText(const QString& text);
    const QString& getText() const;

    void prepare() override;

protected:
    QString text;
};
