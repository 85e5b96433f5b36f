#pragma once

#include "reports/smtp/mimefile.h"

// A file part shown inline by mail readers (pictures referred to by id).
class MimeInlineFile : public MimeFile {
    Q_OBJECT

public:
    explicit MimeInlineFile(QFile* file);
    ~MimeInlineFile() override;
};
