#include "reports/smtp/mimemultipart.h"

#include <QRandomGenerator>

namespace {

constexpr int kBoundaryWords = 4; // 4 x 32 random bits

QString contentTypeOf(MimeMultiPart::MultipartType type)
{
    switch (type) {
    case MimeMultiPart::MultipartMixed: return QStringLiteral("multipart/mixed");
    case MimeMultiPart::MultipartDigest: return QStringLiteral("multipart/digest");
    case MimeMultiPart::MultipartAlternative: return QStringLiteral("multipart/alternative");
    case MimeMultiPart::MultipartRelated: return QStringLiteral("multipart/related");
    case MimeMultiPart::MultipartReport: return QStringLiteral("multipart/report");
    case MimeMultiPart::MultipartSigned: return QStringLiteral("multipart/signed");
    case MimeMultiPart::MultipartEncrypted: return QStringLiteral("multipart/encrypted");
    }
    return QStringLiteral("multipart/mixed");
}

QString randomBoundary()
{
    quint32 words[kBoundaryWords];
    QRandomGenerator::global()->fillRange(words);
    QString out;
    for (const quint32 word : words)
        out += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return out;
}

} // namespace

MimeMultiPart::MimeMultiPart(MultipartType type)
{
    setMimeType(type);
    encoding = Encoding8Bit;
    boundary = randomBoundary();
}

MimeMultiPart::~MimeMultiPart() = default;

void MimeMultiPart::addPart(MimePart* part) { parts.append(part); }
const QList<MimePart*>& MimeMultiPart::getParts() const { return parts; }

void MimeMultiPart::setMimeType(MultipartType type)
{
    mimeType = type;
    contentType = contentTypeOf(type);
}

MimeMultiPart::MultipartType MimeMultiPart::getMimeType() const { return mimeType; }

void MimeMultiPart::prepare()
{
    // A multipart that holds itself, directly or deeper, is written empty
    // there instead of recursing without end.
    if (preparing) {
        mimeString.clear();
        return;
    }
    preparing = true;
    QList<QByteArray> texts;
    for (MimePart* part : qAsConst(parts)) {
        if (!part)
            continue;
        part->prepare();
        texts.append(part->toString().toLatin1());
    }
    const auto appearsInParts = [&texts](const QByteArray& delimiter) {
        for (const QByteArray& text : qAsConst(texts)) {
            if (text.contains(delimiter))
                return true;
        }
        return false;
    };
    while (appearsInParts(boundary.toLatin1()))
        boundary = randomBoundary();

    const QByteArray delimiter = "--" + boundary.toLatin1();
    content.clear();
    for (const QByteArray& text : qAsConst(texts))
        content += delimiter + "\r\n" + text;
    content += delimiter + "--\r\n";
    preparing = false;
    MimePart::prepare();
}
