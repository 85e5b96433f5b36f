#include "reports/smtp/mimecontentformatter.h"

namespace {

// An "=XX" escape is three characters wide.
constexpr int kEscapeWidth = 3;

} // namespace

MimeContentFormatter::MimeContentFormatter(int maxLength)
    : maxLength(maxLength)
{
}

void MimeContentFormatter::setMaxLength(int length)
{
    maxLength = length;
}

int MimeContentFormatter::getMaxLength() const
{
    return maxLength;
}

QString MimeContentFormatter::format(const QString& content, bool quotedPrintable) const
{
    QString out;
    out.reserve(content.size() + content.size() / qMax(1, maxLength) * 3 + 3);
    int position = 0; // characters already on the current output line
    for (int i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (!quotedPrintable) {
            if (position + 1 > maxLength) {
                out += QLatin1String("\r\n");
                position = 0;
            }
            out += c;
            ++position;
            continue;
        }
        if (c == QLatin1Char('\n')) {
            out += c;
            position = 0;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < content.size() && content.at(i + 1) == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
            ++i;
            position = 0;
            continue;
        }
        // The soft break's "=" takes the last column, so a line holds at most
        // maxLength - 1 characters of its own.
        const int width = (c == QLatin1Char('=')) ? kEscapeWidth : 1;
        if (position + width > maxLength - 1) {
            out += QLatin1String("=\r\n");
            position = 0;
        }
        out += c;
        ++position;
    }
    return out;
}
