#pragma once

#include "reports/smtp/mimepart.h"

#include <QList>

// A multipart: its parts between boundary lines. The parts are not owned.
class MimeMultiPart : public MimePart {
    Q_OBJECT

public:
    enum MultipartType {
        MultipartMixed = 0,
        MultipartDigest = 1,
        MultipartAlternative = 2,
        MultipartRelated = 3,
        MultipartReport = 4,
        MultipartSigned = 5,
        MultipartEncrypted = 6
    };

    explicit MimeMultiPart(MultipartType type = MultipartRelated);
    ~MimeMultiPart() override;

    void addPart(MimePart* part);
    const QList<MimePart*>& getParts() const;

    void setMimeType(MultipartType type);
    MultipartType getMimeType() const;

    // Prepares every part again and joins them. The boundary is 128 random
    // bits and is drawn again until no part's text contains it.
    void prepare() override;

private:
    QList<MimePart*> parts;
    MultipartType mimeType = MultipartRelated;
    bool preparing = false;
};
