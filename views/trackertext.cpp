#include "views/trackertext.h"

#include "link/linkhost.h"
#include "link/readingclock.h"
#include "views/channelnames.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TrackerText {

namespace {

struct Reading {
    const LoggerRecord::Readings *recording = nullptr;
    qint64 index = -1;
    QDateTime moment; // only with several files on a date-time axis
};

qint64 FloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Several files on one date-time axis: x counts seconds from firstStart.
// The moment is taken at the end of the smallest interval the mouse is in,
// and the reading is the one of the only file recording at that moment.
Reading ReadingAtMoment(const Inputs &in, qint64 n)
{
    Reading found;
    if (in.smallestInterval <= 0)
        return found;
    const qint64 k = n / in.smallestInterval + 1;
    found.moment = ReadingClock(in.firstStart, in.smallestInterval).At(k);
    int holders = 0;
    for (const LoggerRecord::Readings *recording : in.selected) {
        if (recording == nullptr || recording->recorded.channelCount <= 0 || recording->intervalSeconds <= 0)
            continue;
        const QDateTime start = recording->viewStart;
        const QDateTime end = ReadingClock(*recording).At(recording->words / recording->recorded.channelCount);
        if (start <= found.moment && found.moment <= end) {
            if (++holders == 1) {
                found.recording = recording;
                found.index = FloorDiv(start.secsTo(found.moment) - 1, recording->intervalSeconds);
            }
        }
    }
    if (holders != 1)
        found.recording = nullptr;
    return found;
}

QString Entry(const char *label, double value, const char *unit)
{
    return QStringLiteral("  %1:").arg(QLatin1String(label))
        + QString::asprintf("%3.1f", value) + QString::fromUtf8(unit);
}

} // namespace

double WordValue(qint16 word, bool temperature, bool celsius)
{
    const double value = SampleWord::Value(word);
    return temperature && !celsius ? LinkHost::CelsiusToFahrenheit(value) : value;
}

Result Build(const Inputs &in)
{
    Result result;
    const double truncated = std::trunc(in.x);
    constexpr double kLimit = double(std::numeric_limits<int>::max());
    const qint64 n = std::isfinite(truncated) ? qint64(std::clamp(truncated, -kLimit, kLimit)) : 0;
    result.trackerIndex = int(std::clamp<qint64>(n, 0, kMaxSampleWords - 1));

    const bool severalFiles = in.selected.size() >= 2;
    Reading reading;
    if (severalFiles && in.syncDateTime) {
        reading = ReadingAtMoment(in, n);
    } else {
        // One file, or several aligned by reading number: x counts the
        // readings of the graph's own record.
        reading.recording = in.own;
        reading.index = n;
    }
    const LoggerRecord::Readings *r = reading.recording;
    if (r == nullptr || r->words <= 0 || r->recorded.channelCount <= 0)
        return result;
    const qint64 s = reading.index;
    const qint64 held = std::min(r->words, kMaxSampleWords);
    if (s < 0 || s * r->recorded.channelCount >= held)
        return result;

    const bool cursorSet = r->cursor1 != 0 || r->cursor2 != 0;
    const qint64 offset = r->viewStored && cursorSet && !in.trimMode ? std::max(r->cursor1, 0) : 0;
    const qint64 first = r->recorded.channelCount * (s + offset);
    if (first + r->recorded.channelCount > held)
        return result;

    const QDateTime time = severalFiles && in.syncDateTime
        ? reading.moment
        : ReadingClock(severalFiles ? r->viewStart : in.drawStart, r->intervalSeconds).At(s);
    QString text = QStringLiteral("#%1-%2").arg(s + 1).arg(time.toString(QStringLiteral("hh:mm:ss")));

    const bool twoProbe = ChannelNames::IsTwoProbe(*r);
    const char *degrees = in.celsius ? "°C" : "°F";
    int word = 0;
    struct Column {
        Channel channel;
        bool shown;
        const char *label;
        bool temperature;
    };
    const Column columns[] = {
        {Channel::Internal, in.showInt, twoProbe ? "extTL" : "intT", true},
        {Channel::Humidity, in.showHum, "intH", false},
        {Channel::External, in.showExt, twoProbe ? "extTR" : "extT", true},
    };
    for (const Column &column : columns) {
        if (!r->ChannelEnabled(column.channel))
            continue;
        if (word < r->recorded.channelCount && column.shown) {
            const double value = WordValue(r->samples[first + word], column.temperature, in.celsius);
            text += Entry(column.label, value, column.temperature ? degrees : "%");
        }
        ++word;
    }
    result.text = text;
    return result;
}

} // namespace TrackerText
