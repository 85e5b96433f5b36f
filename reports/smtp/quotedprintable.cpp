#include "reports/smtp/quotedprintable.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendEscape(QString& out, unsigned char byte)
{
    out += QLatin1Char('=');
    out += QLatin1Char(kHexDigits[byte >> 4]);
    out += QLatin1Char(kHexDigits[byte & 0x0F]);
}

} // namespace

QString QuotedPrintable::encode(const QByteArray& input)
{
    QString out;
    out.reserve(input.size() * 3);
    for (int i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input.at(i));
        const bool last = (i == input.size() - 1);
        if (byte >= 0x20 && byte <= 0x7E && byte != '=' && !(last && byte == ' '))
            out += QLatin1Char(static_cast<char>(byte));
        else
            appendEscape(out, byte);
    }
    return out;
}

QString QuotedPrintable::encodeText(const QByteArray& input)
{
    QString out;
    out.reserve(input.size() * 3);
    int start = 0;
    while (start <= input.size()) {
        int end = input.indexOf('\n', start);
        const bool lastLine = (end < 0);
        if (lastLine)
            end = input.size();
        int lineEnd = end;
        if (!lastLine && lineEnd > start && input.at(lineEnd - 1) == '\r')
            --lineEnd;
        out += encode(input.mid(start, lineEnd - start));
        if (lastLine)
            break;
        out += QLatin1String("\r\n");
        start = end + 1;
    }
    return out;
}
