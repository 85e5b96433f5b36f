#pragma once

#include "reports/smtp/mimepart.h"

#include <QFile>

#include <memory>

// A file carried in Base64. The part owns the file object; the file is read
// whole each time the part is prepared.
class MimeFile : public MimePart {
    Q_OBJECT

public:
    explicit MimeFile(QFile* file);
    ~MimeFile() override;

    void prepare() override;

protected:
    std::unique_ptr<QFile> file;
    // Content-Disposition line of the subclasses; added to the header once,
    // as a multipart prepares its parts again on every run.
    QString dispositionLine;

private:
    bool dispositionAdded = false;
};
