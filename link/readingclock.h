#pragma once

#include <QDateTime>

#include <unordered_map>

struct LoggerRecord;

// Date-times of a record's readings. A logger counts its readings in elapsed
// seconds from its start, while the host shows local date-times: reading i
// lies i intervals of real seconds after the start, so a reading after a
// daylight-saving change reads the new wall clock (an hour, or half an hour
// in some zones, away from the start's). Every view and file that shows or
// writes a reading's time asks this clock.
//
// A local date-time costs a time-zone lookup of the C library; a table or a
// report asks for many thousands of readings, so the clock keeps the zone's
// offset per span of time it has looked at and hands out date-times at that
// offset: the same instant and the same wall clock as the local date-time,
// without a lookup each. One clock belongs to one thread.
class ReadingClock {
public:
    // A clock without a start: every reading gets an invalid date-time.
    ReadingClock() = default;
    ReadingClock(const QDateTime &start, qint64 intervalSeconds);
    // The record's view: its start time and its interval.
    explicit ReadingClock(const LoggerRecord &record);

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

    QDateTime m_start;
    qint64 m_startMSecs = 0;
    qint64 m_intervalSeconds = 0;
    mutable std::unordered_map<qint64, Span> m_spans;
};
