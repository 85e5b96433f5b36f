#include "files/tablerow.h"

namespace {
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kSecondsPerDay = 86400;
}

QString TableRow::FormatElapsed(qint64 seconds)
{
    const qint64 days = seconds / kSecondsPerDay;
    const qint64 rest = seconds % kSecondsPerDay;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(rest / kSecondsPerHour, 2, 10, QLatin1Char('0'))
                       .arg(rest % kSecondsPerHour / kSecondsPerMinute, 2, 10, QLatin1Char('0'))
                       .arg(rest % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
    if (days > 0)
        text = QStringLiteral("%1d %2").arg(days).arg(text);
    return text;
}
