#include "reports/smtp/mimefile.h"

#include <QFileInfo>

MimeFile::MimeFile(QFile* file)
    : file(file)
{
    contentType = QStringLiteral("application/octet-stream");
    encoding = EncodingBase64;
    if (file)
        contentName = QFileInfo(file->fileName()).fileName();
}

MimeFile::~MimeFile() = default;

void MimeFile::prepare()
{
    if (!dispositionAdded && !dispositionLine.isEmpty()) {
        addHeaderLine(dispositionLine);
        dispositionAdded = true;
    }
    // A file that cannot be read goes out as an empty body, as the callers
    // attach files that may not have been written.
    content.clear();
    if (file && file->open(QIODevice::ReadOnly)) {
        content = file->readAll();
        file->close();
    }
    MimePart::prepare();
}
