#include "reports/smtp/mimeheader.h"

#include <QLocale>
#include <QVector>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr QChar kLineSeparator(0x2028);
constexpr QChar kParagraphSeparator(0x2029);

const QString kWordEnd = QStringLiteral("?=");
// Raw UTF-8 bytes per Base64 word: 45 bytes give 60 characters, which with
// "=?utf-8?B?" and "?=" is 72 of the 75 allowed.
constexpr int kMaxBase64WordBytes = 45;

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that RFC 2047 allows unencoded in a Q word wherever it stands,
// in a display name as well as in the subject.
bool isQWordSafe(char c)
{
    return isAsciiAlnum(c) || c == '!' || c == '*' || c == '+' || c == '-' || c == '/';
}

QString qText(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        if (c == ' ') {
            out += QLatin1Char('_');
        } else if (isQWordSafe(c)) {
            out += QLatin1Char(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('=');
            out += QLatin1Char(kHexDigits[byte >> 4]);
            out += QLatin1Char(kHexDigits[byte & 0x0F]);
        }
    }
    return out;
}

// RFC 5322 atext: what a display name may hold without quotes.
bool isAtext(QChar c)
{
    const char l = c.toLatin1();
    if (c.unicode() > 0x7E || c.unicode() < 0x21)
        return false;
    return isAsciiAlnum(l) || QByteArray("!#$%&'*+-/=?^_`{|}~").contains(l);
}

// RFC 2231 attr-char.
bool isAttributeChar(char c)
{
    return isAsciiAlnum(c) || QByteArray("!#$&+-.^_`|~").contains(c);
}

} // namespace

bool MimeHeader::isSafeText(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == kLineSeparator || c == kParagraphSeparator)
            return false;
    }
    return true;
}

bool MimeHeader::isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

bool MimeHeader::isSafeAddress(const QString& address)
{
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() > 0x7E || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

QString MimeHeader::encodedWords(const QString& text, MimePart::Encoding encoding)
{
    const bool base64 = (encoding == MimePart::EncodingBase64);
    const QString start = base64 ? QStringLiteral("=?utf-8?B?") : QStringLiteral("=?utf-8?Q?");
    const int maxPayload = kMaxEncodedWordChars - start.size() - kWordEnd.size();

    QStringList words;
    QByteArray pending; // UTF-8 bytes of the word being filled
    int pendingChars = 0; // its encoded length (Q form)
    auto flush = [&]() {
        if (pending.isEmpty())
            return;
        words << start + (base64 ? QString::fromLatin1(pending.toBase64()) : qText(pending)) + kWordEnd;
        pending.clear();
        pendingChars = 0;
    };
    // Whole characters only: a word never ends inside a UTF-8 sequence.
    const QVector<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
        const int chars = qText(bytes).size();
        const bool fits = base64 ? (pending.size() + bytes.size() <= kMaxBase64WordBytes)
                                 : (pendingChars + chars <= maxPayload);
        if (!fits)
            flush();
        pending += bytes;
        pendingChars += chars;
    }
    flush();
    return words.join(QLatin1String("\r\n "));
}

QString MimeHeader::displayName(const QString& name, MimePart::Encoding headerEncoding)
{
    if (name.isEmpty())
        return QString();
    if (headerEncoding == MimePart::EncodingBase64 || headerEncoding == MimePart::EncodingQuotedPrintable
        || !isPlainAscii(name) || name.size() > kMaxPlainHeaderChars) {
        return encodedWords(name, headerEncoding);
    }
    bool bare = !name.startsWith(QLatin1Char(' ')) && !name.endsWith(QLatin1Char(' '));
    for (const QChar c : name)
        bare = bare && (isAtext(c) || c == QLatin1Char(' '));
    if (bare)
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString MimeHeader::unstructured(const QString& text, MimePart::Encoding headerEncoding)
{
    if (text.isEmpty())
        return QString();
    if (headerEncoding == MimePart::EncodingBase64 || headerEncoding == MimePart::EncodingQuotedPrintable
        || !isPlainAscii(text) || text.size() > kMaxPlainHeaderChars) {
        return encodedWords(text, headerEncoding);
    }
    return text;
}

QString MimeHeader::parameter(const QString& attribute, const QString& value)
{
    if (isPlainAscii(value) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\\'))
        && value.size() <= kMaxPlainHeaderChars) {
        return QLatin1String("; ") + attribute + QLatin1String("=\"") + value + QLatin1Char('"');
    }
    QString out = QLatin1String("; ") + attribute + QLatin1String("*=utf-8''");
    for (const char c : value.toUtf8()) {
        if (isAttributeChar(c)) {
            out += QLatin1Char(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(kHexDigits[byte >> 4]);
            out += QLatin1Char(kHexDigits[byte & 0x0F]);
        }
    }
    return out;
}

QString MimeHeader::dateText(const QDateTime& time)
{
    const int offsetMinutes = time.offsetFromUtc() / 60;
    const int absolute = qAbs(offsetMinutes);
    return QLocale::c().toString(time, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss "))
        + QLatin1Char(offsetMinutes < 0 ? '-' : '+')
        + QStringLiteral("%1%2").arg(absolute / 60, 2, 10, QLatin1Char('0')).arg(absolute % 60, 2, 10, QLatin1Char('0'));
}
