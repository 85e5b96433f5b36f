#pragma once

#include "link/loggerrecord.h"

#include <QDateTime>

#include <optional>
#include <unordered_map>

// The host's local clock at instants. The offset of local time from UTC is
// taken from the instant itself (the C library's zone data), never found
// again from a wall-clock reading: where a zone changes its offset the wall
// clock repeats or skips a span, and where the change is not one of summer
// time the two sides of a repeated hour cannot even be told apart by their
// summer-time flag, which is all a local QDateTime keeps.
namespace LocalClock {

// Seconds local time is ahead of UTC at an instant.
int OffsetAt(qint64 secsSinceEpoch);
// The host's wall clock at an instant, as a date-time that keeps the
// instant: its date and time read the local clock, its offset is the one in
// force then (Qt names a zero offset UTC).
QDateTime At(qint64 msecsSinceEpoch);
// The instant of a date-time. A date-time in local time is a wall-clock
// reading: in a span the clock shows twice it is the first pass, and in a
// span the clock skips it is moved forward by the gap, as a clock is. None
// for a date-time without a date or a time.
std::optional<qint64> MSecsOf(const QDateTime &dateTime);
// The host's wall clock `seconds` elapsed seconds after `dateTime`.
QDateTime After(const QDateTime &dateTime, qint64 seconds);
// The wall-clock reading a text shows in `format`, a date pattern and a
// time pattern with one space between them ("yyyy/MM/dd hh:mm"), as At
// gives it. Date and time are parsed apart: a time the clock skips when
// summer time begins has no local date-time, and reads forward by the gap
// (MSecsOf). Invalid for a text that does not fit the format.
QDateTime FromText(const QString &text, const QString &format);

} // namespace LocalClock

// Date-times of a record's readings. A logger counts its readings in elapsed
// seconds from its start, while the host shows local date-times: reading i
// lies i intervals of real seconds after the start, so a reading after a
// change of the zone's offset reads the new wall clock (an hour, or half an
// hour in some zones, away from the start's). The start is an instant,
// whatever time specifier it carries; a local one is a wall-clock reading
// (LocalClock::MSecsOf). Every view and file that shows or writes a
// reading's time asks this clock.
//
// A local offset costs a time-zone lookup of the C library; a table or a
// report asks for many thousands of readings, so the clock keeps the zone's
// offset per span of time it has looked at and hands out date-times at that
// offset (as LocalClock::At does), without a lookup each. One clock belongs
// to one thread.
class ReadingClock {
public:
    // A clock without a start: every reading gets an invalid date-time.
    ReadingClock() = default;
    ReadingClock(const QDateTime &start, qint64 intervalSeconds);
    // A recording's view: its start time and its interval.
    explicit ReadingClock(const LoggerRecord::Readings &readings);

    // The date-time of reading `reading` (0 is the start).
    QDateTime At(qint64 reading) const;
    // The date-time `seconds` elapsed seconds after the start.
    QDateTime After(qint64 seconds) const;

private:
    // What the clock knows of one span of kSpanMSecs: the offset from UTC
    // at its beginning and after the one change of offset found in it.
    struct Span {
        int before = 0;
        int after = 0;
        qint64 changeMSecs = 0; // first instant at the offset `after`
    };
    int OffsetAt(qint64 msecs) const;
    const Span &SpanOf(qint64 index) const;

    std::optional<qint64> m_startMSecs;
    qint64 m_intervalSeconds = 0;
    mutable std::unordered_map<qint64, Span> m_spans;
};
