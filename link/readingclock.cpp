#include "link/readingclock.h"

#include "link/loggerrecord.h"

namespace {
constexpr qint64 kMSecsPerSecond = 1000;
// Zones change their offset a few times a year and never change it back
// within hours, so the offsets at the two ends of six hours tell whether it
// changed in between; only a span whose ends differ is searched for the
// instant of the change.
constexpr qint64 kSpanMSecs = 6 * 3600 * kMSecsPerSecond;

int LocalOffset(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime).offsetFromUtc();
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

ReadingClock::ReadingClock(const QDateTime &start, qint64 intervalSeconds)
    : m_start(start), m_startMSecs(start.isValid() ? start.toMSecsSinceEpoch() : 0),
      m_intervalSeconds(intervalSeconds)
{
}

ReadingClock::ReadingClock(const LoggerRecord &record) : ReadingClock(record.startTime, record.intervalSeconds) {}

QDateTime ReadingClock::At(qint64 reading) const
{
    return After(reading * m_intervalSeconds);
}

QDateTime ReadingClock::After(qint64 seconds) const
{
    if (!m_start.isValid())
        return QDateTime();
    // Only local time changes its offset on its own; UTC and fixed offsets
    // advance without any lookup.
    if (m_start.timeSpec() != Qt::LocalTime)
        return m_start.addSecs(seconds);
    const qint64 msecs = m_startMSecs + seconds * kMSecsPerSecond;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, OffsetAt(msecs));
}

int ReadingClock::OffsetAt(qint64 msecs) const
{
    const Span &span = SpanOf(FloorDiv(msecs - m_startMSecs, kSpanMSecs));
    return msecs < span.changeMSecs ? span.before : span.after;
}

const ReadingClock::Span &ReadingClock::SpanOf(qint64 index) const
{
    const auto known = m_spans.find(index);
    if (known != m_spans.end())
        return known->second;
    Span span;
    qint64 low = m_startMSecs + index * kSpanMSecs;
    qint64 high = low + kSpanMSecs;
    span.before = LocalOffset(low);
    span.after = LocalOffset(high);
    // Halve the span until the last instant at the old offset and the first
    // at the new one are a millisecond apart.
    if (span.before != span.after) {
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (LocalOffset(middle) == span.before ? low : high) = middle;
        }
    }
    span.changeMSecs = high;
    return m_spans.emplace(index, span).first->second;
}
