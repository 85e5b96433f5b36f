#include "reports/smtp/mimehtml.h"

MimeHtml::MimeHtml(const QString& html)
    : MimeText(html)
{
    contentType = QStringLiteral("text/html");
}

MimeHtml::~MimeHtml() = default;

void MimeHtml::setHtml(const QString& html) { text = html; }
const QString& MimeHtml::getHtml() const { return text; }
