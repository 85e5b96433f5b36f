#include "reports/smtp/mimeinlinefile.h"

MimeInlineFile::MimeInlineFile(QFile* file)
    : MimeFile(file)
{
    dispositionLine = QStringLiteral("Content-Disposition: inline");
}

MimeInlineFile::~MimeInlineFile() = default;
