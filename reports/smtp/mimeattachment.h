#pragma once

#include "reports/smtp/mimefile.h"

// A file part shown by mail readers as an attachment.
class MimeAttachment : public MimeFile {
    Q_OBJECT

public:
    explicit MimeAttachment(QFile* file);
    ~MimeAttachment() override;
};
