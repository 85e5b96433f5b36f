#include "link/readingclock.h"

#include <QStringList>

#include <ctime>

namespace {
constexpr qint64 kMSecsPerSecond = 1000;
constexpr qint64 kSecondsPerDay = 86400;
// Zones change their offset a few times a year and never change it back
// within hours, so the offsets at the two ends of six hours tell whether it
// changed in between; only a span whose ends differ is searched for the
// instant of the change.
constexpr qint64 kSpanMSecs = 6 * 3600 * kMSecsPerSecond;

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int OffsetAtMSecs(qint64 msecs)
{
    return LocalClock::OffsetAt(FloorDiv(msecs, kMSecsPerSecond));
}

QDateTime AtOffset(qint64 msecs, int offset)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);
}
} // namespace

namespace LocalClock {

int OffsetAt(qint64 secsSinceEpoch)
{
    // As Qt's own local conversions do: a zone set since the last lookup
    // is taken.
    tzset();
    const time_t seconds = time_t(secsSinceEpoch);
    struct tm local {};
    if (localtime_r(&seconds, &local) == nullptr)
        return 0;
    return int(local.tm_gmtoff);
}

QDateTime At(qint64 msecsSinceEpoch)
{
    return AtOffset(msecsSinceEpoch, OffsetAtMSecs(msecsSinceEpoch));
}

std::optional<qint64> MSecsOf(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (dateTime.timeSpec() != Qt::LocalTime)
        return dateTime.toMSecsSinceEpoch();
    // The wall clock counted as if it were UTC; the instant lies one offset
    // away from it. The offsets a day before and a day after are the two
    // the zone can have there: no zone changes its offset twice in a day.
    const int msecsOfDay = time.msecsSinceStartOfDay();
    const qint64 wall = QDate(1970, 1, 1).daysTo(date) * kSecondsPerDay + msecsOfDay / kMSecsPerSecond;
    const int before = OffsetAt(wall - kSecondsPerDay);
    const int after = OffsetAt(wall + kSecondsPerDay);
    qint64 seconds = wall - before;
    // The earlier offset first: where the clock goes back, it gives the
    // first pass. Where neither reads this wall clock, the clock skipped
    // it, and the earlier offset moves it forward by the gap.
    if (OffsetAt(wall - before) != before && OffsetAt(wall - after) == after)
        seconds = wall - after;
    return seconds * kMSecsPerSecond + msecsOfDay % kMSecsPerSecond;
}

QDateTime After(const QDateTime &dateTime, qint64 seconds)
{
    const std::optional<qint64> start = MSecsOf(dateTime);
    return start ? At(*start + seconds * kMSecsPerSecond) : QDateTime();
}

QDateTime FromText(const QString &text, const QString &format)
{
    const QStringList patterns = format.split(QLatin1Char(' '));
    const QStringList parts = text.split(QLatin1Char(' '));
    if (patterns.size() != 2 || parts.size() != 2)
        return QDateTime();
    const QDate date = QDate::fromString(parts.at(0), patterns.at(0));
    const QTime time = QTime::fromString(parts.at(1), patterns.at(1));
    // QDateTime would take an invalid time as midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return At(*MSecsOf(QDateTime(date, time, Qt::LocalTime)));
}

} // namespace LocalClock

ReadingClock::ReadingClock(const QDateTime &start, qint64 intervalSeconds)
    : m_startMSecs(LocalClock::MSecsOf(start)), m_intervalSeconds(intervalSeconds)
{
}

ReadingClock::ReadingClock(const LoggerRecord::Readings &readings)
    : ReadingClock(readings.viewStart, readings.intervalSeconds)
{
}

QDateTime ReadingClock::At(qint64 reading) const
{
    return After(reading * m_intervalSeconds);
}

QDateTime ReadingClock::After(qint64 seconds) const
{
    if (!m_startMSecs)
        return QDateTime();
    const qint64 msecs = *m_startMSecs + seconds * kMSecsPerSecond;
    return AtOffset(msecs, OffsetAt(msecs));
}

int ReadingClock::OffsetAt(qint64 msecs) const
{
    const Span &span = SpanOf(FloorDiv(msecs - *m_startMSecs, kSpanMSecs));
    return msecs < span.changeMSecs ? span.before : span.after;
}

const ReadingClock::Span &ReadingClock::SpanOf(qint64 index) const
{
    const auto known = m_spans.find(index);
    if (known != m_spans.end())
        return known->second;
    Span span;
    qint64 low = *m_startMSecs + index * kSpanMSecs;
    qint64 high = low + kSpanMSecs;
    span.before = OffsetAtMSecs(low);
    span.after = OffsetAtMSecs(high);
    // Halve the span until the last instant at the old offset and the first
    // at the new one are a millisecond apart.
    if (span.before != span.after) {
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (OffsetAtMSecs(middle) == span.before ? low : high) = middle;
        }
    }
    span.changeMSecs = high;
    return m_spans.emplace(index, span).first->second;
}
