#include "reports/smtp/mimeattachment.h"

MimeAttachment::MimeAttachment(QFile* file)
    : MimeFile(file)
{
    dispositionLine = QStringLiteral("Content-disposition: attachment");
}

MimeAttachment::~MimeAttachment() = default;
