#include "reports/smtp/mimetext.h"

MimeText::MimeText(const QString& text)
    : text(text)
{
    contentType = QStringLiteral("text/plain");
    charset = QStringLiteral("utf-8");
    encoding = EncodingQuotedPrintable;
    textContent = true;
}

MimeText::~MimeText() = default;

void MimeText::setText(const QString& value) { text = value; }
const QString& MimeText::getText() const { return text; }

void MimeText::prepare()
{
    content = text.toUtf8();
    MimePart::prepare();
}
