#pragma once

#include "reports/smtp/mimetext.h"

// A text/html part; the HTML is kept in the text field.
class MimeHtml : public MimeText {
    Q_OBJECT

public:
    explicit MimeHtml(const QString& html = QString());
    ~MimeHtml() override;

    void setHtml(const QString& html);
    const QString& getHtml() const;
};
