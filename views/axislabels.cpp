#include "views/axislabels.h"

#include "link/readingclock.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace AxisLabels {

namespace {
constexpr qint64 kSecondsPerDay = 86400;

qint64 Seconds(int secondsPerUnit, double x)
{
    // Ticks far outside any recording (a scale dragged away) stay finite.
    const double seconds = std::trunc(double(secondsPerUnit) * x);
    constexpr double kLimit = double(std::numeric_limits<int>::max());
    if (!std::isfinite(seconds))
        return 0;
    return qint64(std::clamp(seconds, -kLimit, kLimit));
}
} // namespace

QString DateTimeLabel(const QDateTime &base, int secondsPerUnit, int dateFormat, double x)
{
    const QDateTime time = ReadingClock(base, secondsPerUnit).After(Seconds(secondsPerUnit, x));
    return time.toString(dateFormat == kDayFirst ? QStringLiteral("dd/MM/yyyy\n hh:mm:ss")
                                                 : QStringLiteral("MM/dd/yyyy\n hh:mm:ss"));
}

QString ElapsedLabel(int secondsPerUnit, double x)
{
    const qint64 seconds = Seconds(secondsPerUnit, x);
    // Before the start (a scale moved below 0) the label counts back with a
    // minus sign instead of showing a time of day.
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    const qint64 elapsed = std::abs(seconds);
    const qint64 days = elapsed / kSecondsPerDay;
    const QString time =
        QTime(0, 0).addSecs(int(elapsed % kSecondsPerDay)).toString(QStringLiteral("hh:mm:ss"));
    if (days >= 1)
        return sign + QStringLiteral("%1d ").arg(days) + time;
    return sign + time;
}

} // namespace AxisLabels
