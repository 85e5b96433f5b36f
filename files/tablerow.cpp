#include "files/tablerow.h"

#include "files/fixeddigits.h"

namespace {
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;
}

QString TableRow::FormatElapsed(qint64 seconds)
{
    const qint64 days = seconds / kSecondsPerDay;
    const qint64 rest = seconds % kSecondsPerDay;
    char text[64];
    char *end = text;
    if (days > 0) {
        end = FixedDigits::Put(end, static_cast<unsigned long long>(days));
        *end++ = 'd';
        *end++ = ' ';
    }
    end = FixedDigits::Put(end, static_cast<unsigned long long>(rest / kSecondsPerHour), 2);
    *end++ = ':';
    end = FixedDigits::Put(end, static_cast<unsigned long long>(rest % kSecondsPerHour / kSecondsPerMinute), 2);
    *end++ = ':';
    end = FixedDigits::Put(end, static_cast<unsigned long long>(rest % kSecondsPerMinute), 2);
    return QString::fromLatin1(text, int(end - text));
}
